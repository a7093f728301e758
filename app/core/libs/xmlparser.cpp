/*
 * Reads a simple form of XML into a tree of elements, offers lookups on it and writes it back as
 * text. Names, texts and lists live in an arena owned by the root, so pointers and views taken
 * from the tree end with that root. ParseXmlText goes over the input once with a stack of open
 * elements, and throws XmlError for a surplus closing tag or an element left open. Elements built
 * by hand get an arena on first use, and are adopted by the arena of the element they are added
 * to. Entities are decoded when parsing and encoded again when writing.
 */
#include "core/libs/xmlparser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/libs/utf8.h"
#include "engine/log.h"

namespace app {
namespace {

// Character classes, ASCII only: letters and digits; tag-name characters
// (those and "_", ":"); blanks (space, tab, LF, CR, VT, FF).
enum : unsigned char { kAlnum = 1, kName = 2, kBlank = 4 };
// The table is built at compile time and holds a set of flags per byte: a letter has kAlnum and
// kName, "_" has kName alone, and bytes from 128 up have none. The helpers take unsigned char
// because a negative index would fall outside it.
constexpr std::array<unsigned char, 256> kClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    t[c] = static_cast<unsigned char>((alnum ? kAlnum | kName : 0) | (c == '_' || c == ':' ? kName : 0) |
                                      (c == ' ' || (c >= '\t' && c <= '\r') ? kBlank : 0));
  }
  return t;
}();
inline bool isAlnum(unsigned char c) { return kClass[c] & kAlnum; }
inline bool isNameChar(unsigned char c) { return kClass[c] & kName; }
inline bool isBlank(unsigned char c) { return kClass[c] & kBlank; }
inline bool isHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a byte that isHexDigit accepts. The tests depend on the ASCII order of digits, capitals
// and small letters; 'F' gives 70 - 65 + 10 = 15.
inline int hexValue(unsigned char c) {
  if (c <= '9') return c - '0';
  if (c >= 'a') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Lets the lookups accept "@id" and "id" alike; just one "@" is removed.
std::string_view stripAt(std::string_view name) {
  if (!name.empty() && name.front() == '@') name.remove_prefix(1);
  return name;
}

// NUL, surrogates and values past Unicode stay as written.
bool isEncodable(std::uint64_t cp) { return cp != 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// One pass over the text replacing "&#x<hex>;" (hex) or "&#<dec>;".
std::string decodeReferences(std::string_view s, bool hex) {
  const std::string_view lead = hex ? "&#x" : "&#";
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t at = s.find(lead, i);
    if (at == std::string_view::npos) break;
    out.append(s.substr(i, at - i));
    size_t j = at + lead.size();
    std::uint64_t cp = 0;
    bool overflow = false;
    const size_t digits = j;
    while (j < s.size() && (hex ? isHexDigit(s[j]) : (s[j] >= '0' && s[j] <= '9'))) {
      cp = cp * (hex ? 16 : 10) + (hex ? hexValue(s[j]) : s[j] - '0');
      // Once past the Unicode range the value is pinned, so a long run of digits cannot wrap
      // around to a valid code. The digits are still consumed, because the whole reference has to
      // be copied unchanged.
      if (cp > 0x10FFFF) {
        overflow = true;
        cp = 0x110000;
      }
      ++j;
    }
    // A reference counts only with at least one digit and its semicolon: "&#x41;" becomes "A",
    // while "&#x0;" is complete but not encodable and is copied as written.
    if (j > digits && j < s.size() && s[j] == ';') {
      if (!overflow && isEncodable(cp)) {
        appendUtf8(out, static_cast<std::uint32_t>(cp));
      } else {
        out.append(s.substr(at, j + 1 - at));
      }
      i = j + 1;
    } else {
      // Only the "&" is passed on before the search resumes, so a proper reference right behind a
      // broken one is still found: "&#x&#x41;" gives "&#xA".
      out += '&';
      i = at + 1;
    }
  }
  out.append(s.substr(std::min(i, s.size())));
  return out;
}

// The text goes by once from left to right and what was put in is not searched again: replacing
// "&amp;" in "&amp;amp;" leaves "&amp;". Without a match the string is not touched.
void replaceAll(std::string& s, std::string_view from, char to) {
  size_t at = s.find(from);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (at != std::string::npos) {
    out.append(s, i, at - i);
    out += to;
    i = at + from.size();
    at = s.find(from, i);
  }
  out.append(s, i, std::string::npos);
  s = std::move(out);
}

// Ordinary characters are copied in runs, with i marking the first one not yet written. The
// apostrophe stays as it is, since appendAttributes puts values in double quotes.
void appendEncoded(std::string& out, std::string_view text) {
  size_t i = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    const char* rep = nullptr;
    switch (text[k]) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': rep = "&quot;"; break;
      default: continue;
    }
    out.append(text.substr(i, k - i));
    out += rep;
    i = k + 1;
  }
  out.append(text.substr(i));
}

void appendAttributes(std::string& out, const XmlElement& e) {
  for (const auto& a : e.attributes()) {
    out += ' ';
    out += a.name;
    out += "=\"";
    appendEncoded(out, a.value);
    out += '"';
  }
}

}  // namespace

// ---------------------------------------------------------------- arena

// Bump allocation in growing chunks; nothing is freed before the arena.
class XmlArena {
 public:
  // The clamp keeps the first chunk between 256 bytes and kMaxChunk. No memory is taken until the
  // first allocation.
  explicit XmlArena(size_t firstChunk) : next_(std::clamp<size_t>(firstChunk, 256, kMaxChunk)) {}
  ~XmlArena();
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;

  // When the current chunk is too short its remainder is given up. Asking grow() for bytes + align
  // leaves room for the padding at whatever address the new chunk starts.
  void* allocate(size_t bytes, size_t align) {
    size_t pad = padFor(align);
    if (pad + bytes > left_) {
      grow(bytes + align);
      pad = padFor(align);
    }
    char* p = cur_ + pad;
    cur_ = p + bytes;
    left_ -= pad + bytes;
    return p;
  }
  // Characters need no alignment, so they are packed tightly; allocate() pads after them when it
  // has to.
  char* chars(size_t n) {
    if (n > left_) grow(n);
    char* p = cur_;
    cur_ += n;
    left_ -= n;
    return p;
  }
  // An empty text yields a view whose data() is null, which is why setName and setValue put "" in
  // its place.
  std::string_view copy(std::string_view s) {
    if (s.empty()) return {};
    char* p = chars(s.size());
    std::memcpy(p, s.data(), s.size());
    return {p, s.size()};
  }
  template <class T>
  T* array(size_t n) {
    return static_cast<T*>(allocate(n * sizeof(T), alignof(T)));
  }
  // Elements made here are never destroyed one by one: they own nothing
  // but memory of this arena.
  XmlElement* element() {
    // The element is given this arena, so its own name, attributes and children are stored here
    // too.
    return new (allocate(sizeof(XmlElement), alignof(XmlElement))) XmlElement(XmlElement::InArena{}, this);
  }
  void adopt(std::unique_ptr<XmlElement> e) { adopted_.push_back(std::move(e)); }

 private:
  // Works for alignments that are powers of two. An address ending in 5 with alignment 8 needs (8
  // - 5) & 7 = 3 bytes; an aligned one gives 8 & 7 = 0.
  size_t padFor(size_t align) const {
    const auto p = reinterpret_cast<std::uintptr_t>(cur_);
    return (align - (p & (align - 1))) & (align - 1);
  }
  // Chunks stay small enough for the allocator to reuse them from one
  // document to the next instead of mapping fresh pages every time.
  static constexpr size_t kMaxChunk = 256 * 1024;
  // Earlier chunks stay in chunks_, so pointers into them remain valid. Sizes double up to
  // kMaxChunk, and a single larger request gets a chunk of exactly its own size.
  void grow(size_t atLeast) {
    const size_t size = std::max(next_, atLeast);
    chunks_.emplace_back(new char[size]);
    cur_ = chunks_.back().get();
    left_ = size;
    next_ = std::min(size * 2, kMaxChunk);
  }

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* cur_ = nullptr;
  size_t left_ = 0;
  size_t next_;
  // Elements handed over with addChild; each may own an arena in turn.
  std::vector<std::unique_ptr<XmlElement>> adopted_;
};

XmlArena::~XmlArena() {
  // Adopted elements can nest without limit: take their own adopted
  // elements over before each goes, so nothing recurses.
  std::vector<std::unique_ptr<XmlElement>> pending = std::move(adopted_);
  while (!pending.empty()) {
    std::unique_ptr<XmlElement> node = std::move(pending.back());
    pending.pop_back();
    // When node goes at the end of this turn, its arena's list is already empty and the destructor
    // run for it has nothing left to walk. The depth of the nesting thus costs entries in pending
    // and not stack frames.
    if (node->own_) {
      for (auto& a : node->own_->adopted_) pending.push_back(std::move(a));
      node->own_->adopted_.clear();
    }
  }
}

// ---------------------------------------------------------------- element

XmlElement::XmlElement() = default;
XmlElement::XmlElement(std::string_view name) { setName(name); }
XmlElement::XmlElement(InArena, XmlArena* arena) : arena_(arena) {}
XmlElement::~XmlElement() = default;

// An element made inside a document shares the document's arena; a free-standing one gets its own
// the first time it has something to store.
XmlArena& XmlElement::arena() {
  if (!arena_) {
    own_ = std::make_unique<XmlArena>(512);
    arena_ = own_.get();
  }
  return *arena_;
}

// The name is copied, so the caller's text may go afterwards. The earlier copy stays in the arena
// until the arena goes, and an empty name still marks the element as named.
void XmlElement::setName(std::string_view name) {
  const std::string_view c = arena().copy(name);
  name_ = c.empty() ? "" : c.data();
  nameLen_ = static_cast<std::uint32_t>(c.size());
  named_ = true;
}

// Setting an empty text still sets hasValue_, which keeps an empty value apart from none.
void XmlElement::setValue(std::string_view text) {
  const std::string_view c = arena().copy(text);
  value_ = c.empty() ? "" : c.data();
  valueLen_ = static_cast<std::uint32_t>(c.size());
  hasValue_ = true;
}

// Joins a further stretch of text to the value: the parser turns "<p>a<b/>c</p>" into the value
// "ac". Both parts go into a new block, so views of the former value keep showing the former text.
void XmlElement::appendValue(std::string_view more) {
  if (!hasValue_ || valueLen_ == 0) {
    setValue(more);
    return;
  }
  if (more.empty()) return;
  const size_t n = valueLen_ + more.size();
  char* p = arena().chars(n);
  std::memcpy(p, value_, valueLen_);
  std::memcpy(p + valueLen_, more.data(), more.size());
  value_ = p;
  valueLen_ = static_cast<std::uint32_t>(n);
}

// Capacity grows 4, 8, 16 and so on, and outgrown arrays remain in the arena. Parsed elements have
// no spare room, so their first added child moves the list.
void XmlElement::pushChild(XmlElement* child) {
  if (kidCount_ == kidCap_) {
    const std::uint32_t cap = std::max<std::uint32_t>(4, kidCap_ * 2);
    XmlElement** grown = arena().array<XmlElement*>(cap);
    if (kidCount_) std::memcpy(grown, kids_, kidCount_ * sizeof(XmlElement*));
    kids_ = grown;
    kidCap_ = cap;
  }
  kids_[kidCount_++] = child;
}

// Ownership passes to this element's arena, while the child list holds a plain pointer. A null
// child is replaced by an unnamed element, so the returned reference always has a target.
XmlElement& XmlElement::addChild(std::unique_ptr<XmlElement> child) {
  if (!child) child = newNode();
  XmlElement* raw = child.get();
  arena().adopt(std::move(child));
  pushChild(raw);
  return *raw;
}

XmlElement& XmlElement::addChild(std::string_view name) {
  XmlElement* e = arena().element();
  e->setName(name);
  pushChild(e);
  return *e;
}

// Returns the first match among the direct children. Testing named_ keeps an unnamed element from
// matching an empty name.
const XmlElement* XmlElement::child(std::string_view name) const {
  for (const XmlElement* c : children())
    if (c->named_ && c->name() == name) return c;
  return nullptr;
}

XmlElement* XmlElement::child(std::string_view name) {
  return const_cast<XmlElement*>(static_cast<const XmlElement*>(this)->child(name));
}

std::vector<const XmlElement*> XmlElement::children(std::string_view name) const {
  std::vector<const XmlElement*> out;
  for (const XmlElement* c : children())
    if (c->named_ && c->name() == name) out.push_back(c);
  return out;
}

int XmlElement::count(std::string_view name) const {
  int n = 0;
  for (const XmlElement* c : children())
    if (c->named_ && c->name() == name) ++n;
  return n;
}

std::vector<std::string> XmlElement::properties() const {
  std::vector<std::string> out;
  out.reserve(attrCount_);
  for (const auto& a : attributes()) out.emplace_back(a.name);
  return out;
}

// Nothing looks for an existing attribute of that name: a second one is added behind it, attr()
// goes on returning the first and attrs() returns both.
void XmlElement::addProperty(std::string_view name, std::string_view value) {
  if (attrCount_ == attrCap_) {
    const std::uint32_t cap = std::max<std::uint32_t>(4, attrCap_ * 2);
    XmlAttribute* grown = arena().array<XmlAttribute>(cap);
    for (std::uint32_t i = 0; i < attrCount_; ++i) grown[i] = attrs_[i];
    attrs_ = grown;
    attrCap_ = cap;
  }
  const std::string_view n = arena().copy(name);
  const std::string_view v = arena().copy(value);
  attrs_[attrCount_++] = {n, v};
}

// nullopt means the attribute is missing, while one written as name="" gives an empty view. The
// view points into the arena.
std::optional<std::string_view> XmlElement::attr(std::string_view name) const {
  name = stripAt(name);
  for (const auto& a : attributes())
    if (a.name == name) return a.value;
  return std::nullopt;
}

std::vector<std::string_view> XmlElement::attrs(std::string_view name) const {
  name = stripAt(name);
  std::vector<std::string_view> out;
  for (const auto& a : attributes())
    if (a.name == name) out.push_back(a.value);
  return out;
}

// The fallback serves only a missing attribute; an empty one gives an empty string.
std::string XmlElement::attrOr(std::string_view name, std::string_view fallback) const {
  return std::string(attr(name).value_or(fallback));
}

std::optional<double> XmlElement::number(std::string_view name) const {
  auto v = attr(name);
  return v ? toNumber(*v) : std::nullopt;
}

// Here a missing attribute and one that does not hold a number both lead to the fallback.
double XmlElement::numberOr(std::string_view name, double fallback) const {
  return number(name).value_or(fallback);
}

std::optional<double> toNumber(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // strtod needs a terminated string, which a view does not promise.
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole text has to be used up, so "12px" is refused while " 12 " gives 12. Infinity and NaN
  // are refused as well, among them a number too large for a double such as 1e999.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// ---------------------------------------------------------------- parser

XmlParser newParser() { return XmlParser{}; }
std::unique_ptr<XmlElement> newNode() { return std::make_unique<XmlElement>(); }
std::unique_ptr<XmlElement> newNode(std::string_view name) { return std::make_unique<XmlElement>(name); }

namespace {

// Finds the attributes in a tag's attribute text (a name of letters and
// digits, "=", a quoted value) and calls add(name, raw value) for each.
template <class Add>
void scanArgs(std::string_view args, Add&& add) {
  const size_t n = args.size();
  size_t i = 0;
  while (i < n) {
    if (!isAlnum(static_cast<unsigned char>(args[i]))) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && isAlnum(static_cast<unsigned char>(args[j]))) ++j;
    // No blanks may stand around "=", and the value runs to the next quote of the same kind, so
    // a='say "x"' works. As names hold letters and digits only, data-id="3" is found as "id": the
    // run "data" fails at the dash and the scan goes on behind it.
    if (j + 1 < n && args[j] == '=' && (args[j + 1] == '"' || args[j + 1] == '\'')) {
      const size_t close = args.find(args[j + 1], j + 2);
      if (close != std::string_view::npos) {
        add(args.substr(i, j - i), args.substr(j + 2, close - j - 2));
        i = close + 1;
        continue;
      }
    }
    // Every start inside this run of letters and digits fails the same way.
    i = j;
  }
}

}  // namespace

void XmlParser::ParseArgs(XmlElement& element, std::string_view args) const {
  scanArgs(args, [&](std::string_view name, std::string_view value) {
    element.addProperty(name, FromXmlString(value));
  });
}

std::unique_ptr<XmlElement> XmlParser::ParseXmlText(std::string_view input) const {
  auto root = newNode();
  // Up to the arena's limit, the first chunk has room for the copy of the text and for elements
  // besides.
  root->own_ = std::make_unique<XmlArena>(input.size() * 2 + 1024);
  root->arena_ = root->own_.get();
  XmlArena& arena = *root->arena_;
  // A small document is copied whole and the tree's names and texts are
  // views into the copy; a large one has them copied one by one, so that
  // no single huge block is mapped afresh for every document.
  const bool inSitu = input.size() <= 64 * 1024;
  const std::string_view text = inSitu ? arena.copy(input) : input;
  const char* s = text.data();
  const size_t n = text.size();
  auto keep = [&](std::string_view raw) { return inSitu ? raw : arena.copy(raw); };
  // Text without "&" needs no decoding and can stay a view. Decoded text is a temporary string and
  // has to be copied before it goes.
  auto decode = [&](std::string_view raw) -> std::string_view {
    if (std::memchr(raw.data(), '&', raw.size()) == nullptr) return keep(raw);
    return arena.copy(FromXmlString(raw));
  };
  std::vector<XmlAttribute> attrs;
  // The fields are set directly, since setName would copy a name that keep() has already placed.
  // The attrs list is reused from tag to tag, and the element gets an array of just the size
  // needed.
  auto makeElement = [&](std::string_view name, std::string_view args) {
    XmlElement* el = arena.element();
    name = keep(name);
    el->name_ = name.data();
    el->nameLen_ = static_cast<std::uint32_t>(name.size());
    el->named_ = true;
    attrs.clear();
    scanArgs(args, [&](std::string_view k, std::string_view v) { attrs.push_back({keep(k), decode(v)}); });
    if (!attrs.empty()) {
      el->attrs_ = arena.array<XmlAttribute>(attrs.size());
      std::copy(attrs.begin(), attrs.end(), el->attrs_);
      el->attrCount_ = el->attrCap_ = static_cast<std::uint32_t>(attrs.size());
    }
    return el;
  };
  // Children of the open elements, innermost last; each open element
  // remembers where its own begin. They are attached when it closes.
  std::vector<XmlElement*> kids;
  struct Open {
    XmlElement* el;
    size_t firstChild;
  };
  std::vector<Open> open{{root.get(), 0}};
  // For "<a><b/><c/></a>", a opens with firstChild 0 and kids grows to b, c. Closing a copies
  // those two into it, cuts kids back to 0 and then enters a itself, ready to become a child of
  // the root.
  auto attach = [&](const Open& o) {
    const size_t count = kids.size() - o.firstChild;
    if (count) {
      o.el->kids_ = arena.array<XmlElement*>(count);
      std::memcpy(o.el->kids_, kids.data() + o.firstChild, count * sizeof(XmlElement*));
      o.el->kidCount_ = o.el->kidCap_ = static_cast<std::uint32_t>(count);
    }
    kids.resize(o.firstChild);
  };

  size_t pos = 0;     // start of the text before the next tag
  size_t search = 0;  // where the search for that tag goes on
  for (;;) {
    const void* hit = search < n ? std::memchr(s + search, '<', n - search) : nullptr;
    if (!hit) break;
    const size_t lt = static_cast<const char*>(hit) - s;
    size_t j = lt + 1;
    const bool closing = j < n && s[j] == '/';
    if (closing) ++j;
    const size_t nameStart = j;
    while (j < n && isNameChar(static_cast<unsigned char>(s[j]))) ++j;
    // Only search moves on, not pos, so the character stays part of the text: "1 < 2<b>" yields
    // the text "1 < 2". In the same way a prolog "<?xml ...?>" before the first tag ends up in the
    // root's value.
    if (j == nameStart) {  // "<!", "<?", "< ": no tag here
      search = lt + 1;
      continue;
    }
    // A tag ends at the first ">" behind its name, quoted or not, so an attribute value has to
    // carry that character as "&gt;".
    const void* gtHit = std::memchr(s + j, '>', n - j);
    if (!gtHit) break;  // no later "<" can end a tag either
    const size_t gt = static_cast<const char*>(gtHit) - s;
    const bool empty = gt > j && s[gt - 1] == '/';

    // The text up to the tag, unless it is all blanks.
    for (size_t k = pos; k < lt; ++k) {
      if (!isBlank(static_cast<unsigned char>(s[k]))) {
        // The run belongs to the innermost open element and is stored with the blanks at its ends:
        // "<a> hi </a>" keeps " hi ".
        XmlElement* owner = open.back().el;
        const std::string_view run = decode(text.substr(pos, lt - pos));
        if (!owner->hasValue_) {
          owner->value_ = run.data();
          owner->valueLen_ = static_cast<std::uint32_t>(run.size());
          owner->hasValue_ = true;
        } else {
          owner->appendValue(run);
        }
        break;
      }
    }

    const std::string_view name = text.substr(nameStart, j - nameStart);
    // An empty tag is never pushed on the stack. Its attribute text stops before the slash, hence
    // the extra 1.
    if (empty) {
      kids.push_back(makeElement(name, text.substr(j, gt - 1 - j)));
    } else if (!closing) {
      XmlElement* el = makeElement(name, text.substr(j, gt - j));
      open.push_back({el, kids.size()});
    } else {
      // With only the root left there is no element that this tag could close.
      if (open.size() == 1) throw XmlError("XmlParser: nothing to close with " + std::string(name));
      const Open top = open.back();
      open.pop_back();
      // A wrong name is logged and the innermost element is closed all the same. In "<a><b></a>"
      // the last tag closes b, which leaves a open and leads to the exception after the loop.
      if (top.el->name() != name) {
        engine::log("XMLError \t" + std::string(name));
        engine::log("XmlParser: trying to close \t" + std::string(top.el->name()) + "\t with \t" +
                    std::string(name) + "\tat character\t" + std::to_string(pos + 1));
      }
      // The element's children must leave kids before it is entered there itself, or it would be
      // counted among them.
      attach(top);
      kids.push_back(top.el);
    }
    pos = search = gt + 1;
  }
  if (open.size() > 1) throw XmlError("XmlParser: unclosed " + std::string(open.back().el->name()));
  // No tag closes the root, so its children are attached here.
  attach(open.front());
  return root;
}

std::string XmlParser::FromXmlString(std::string_view text) const {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  // Each step runs over the whole text, in this order.
  std::string s = decodeReferences(text, true);
  if (s.find("&#") != std::string::npos) s = decodeReferences(s, false);
  if (s.find('&') == std::string::npos) return s;
  replaceAll(s, "&quot;", '"');
  replaceAll(s, "&apos;", '\'');
  replaceAll(s, "&gt;", '>');
  replaceAll(s, "&lt;", '<');
  // This one has to come last: "&amp;lt;" stands for the text "&lt;", and replacing "&amp;"
  // earlier would turn it into "<".
  replaceAll(s, "&amp;", '&');
  return s;
}

// Gives pure ASCII. Markup characters are escaped first, and the resulting entities pass through
// the second step unchanged; everything outside tab and printable ASCII becomes a hexadecimal
// reference, so a line feed is written "&#xA;".
std::string XmlParser::ToXmlString(std::string_view text) const {
  std::string escaped;
  appendEncoded(escaped, text);
  std::string out;
  out.reserve(escaped.size());
  static const char* kHex = "0123456789ABCDEF";
  auto appendRef = [&](std::uint32_t v) {
    char buf[16];
    int len = 0;
    // Digits come out lowest first and are written backwards. The do loop makes sure that zero
    // still gets one digit.
    do {
      buf[len++] = kHex[v & 0xF];
      v >>= 4;
    } while (v);
    out += "&#x";
    while (len) out += buf[--len];
    out += ';';
  };
  for (size_t i = 0; i < escaped.size();) {
    const unsigned char c = escaped[i];
    if (c == '\t' || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole UTF-8 sequence becomes the reference of its code point;
    // a stray byte, the reference of the byte.
    int len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
    // Bytes from 0xF5 up start no sequence, but the chain above gives them 3 through its 0xE0
    // test.
    if (c >= 0xF5) len = 1;
    // Strips the length bits of the lead byte; each following byte then adds six bits. For C3 A9
    // that is 3 * 64 + 0x29 = 0xE9, written "&#xE9;".
    std::uint32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : len == 2 ? c & 0x1F : c;
    bool ok = len > 1 && i + len <= escaped.size();
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char cc = escaped[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && isEncodable(cp)) {
      appendRef(cp);
      i += len;
    } else {
      appendRef(c);
      ++i;
    }
  }
  return out;
}

// Uses its own stack of frames in place of recursion, so a deeply nested tree does not exhaust the
// call stack. The prefix is put in front unchanged.
std::string XmlParser::toString(const XmlElement& element, std::string prefix, int depth) const {
  std::string out = std::move(prefix);
  struct Frame {
    const XmlElement* el;
    int depth;
    bool close;
  };
  std::vector<Frame> work{{&element, depth, false}};
  auto pushChildren = [&](const XmlElement& e, int d) {
    // Pushed in reverse, because the last frame pushed is the first one written.
    const auto ch = e.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) work.push_back({*it, d, false});
  };
  while (!work.empty()) {
    const Frame f = work.back();
    work.pop_back();
    const XmlElement& e = *f.el;
    if (f.close) {
      out.append(static_cast<size_t>(std::max(f.depth, 0)), '\t');
      out += "</";
      out += e.name();
      out += ">\n";
      continue;
    }
    if (!e.hasName()) {  // the root writes only its children
      pushChildren(e, f.depth + 1);
      continue;
    }
    out.append(static_cast<size_t>(std::max(f.depth, 0)), '\t');
    out += '<';
    out += e.name();
    appendAttributes(out, e);
    // The value stands directly between the tags, as added blanks would become part of it on the
    // next parse.
    if (const auto v = e.value()) {
      out += '>';
      appendEncoded(out, *v);
      out += "</";
      out += e.name();
      out += ">\n";
    } else if (e.children().empty()) {
      out += " />\n";
    } else {
      out += ">\n";
      // The closing frame goes under the children, so it comes up once they have all been written.
      work.push_back({&e, f.depth, true});
      pushChildren(e, f.depth + 1);
    }
  }
  return out;
}

}  // namespace app
