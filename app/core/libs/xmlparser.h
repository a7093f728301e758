#pragma once
// The small, tolerant XML reader every layout, book, data and options file
// goes through, and the element tree it builds. It knows elements,
// attributes, text, the five predefined entities and character references;
// everything else (declarations, comments) is text.
//
// A parsed tree lives in one arena owned by its root: names and texts are
// views into it, valid as long as the root lives. Parsing, serialising and
// destroying never recurse, so a document may nest as deep as memory allows.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files.h"

namespace app {

class XmlArena;

struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

// One element. The root that parsing returns has no name; the document
// element is its child.
class XmlElement {
 public:
  XmlElement();  // nameless
  explicit XmlElement(std::string_view name);
  ~XmlElement();
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;

  // Name; empty and hasName() false for the nameless root.
  std::string_view name() const { return {name_, nameLen_}; }
  bool hasName() const { return named_; }
  void setName(std::string_view name);

  // Text: the decoded text runs joined in document order, untrimmed;
  // nullopt until text is added.
  std::optional<std::string_view> value() const {
    return hasValue_ ? std::optional<std::string_view>(text()) : std::nullopt;
  }
  // The text, or "" when there is none.
  std::string_view text() const { return {value_, valueLen_}; }
  void setValue(std::string_view text);
  void appendValue(std::string_view text);

  // Children in document order.
  std::span<const XmlElement* const> children() const { return {kids_, kidCount_}; }
  int numChildren() const { return static_cast<int>(kidCount_); }
  // Takes the element over; returns it.
  XmlElement& addChild(std::unique_ptr<XmlElement> child);
  // A new child element of that name, made in this tree.
  XmlElement& addChild(std::string_view name);

  // Children by name. A name may occur once or several times; readers that
  // accept either use children(name), which treats one element as a list
  // of one. child(name) is the first of that name, or nullptr.
  const XmlElement* child(std::string_view name) const;
  XmlElement* child(std::string_view name);
  std::vector<const XmlElement*> children(std::string_view name) const;
  int count(std::string_view name) const;

  // Attributes in the order read; a name that occurs twice stands twice.
  std::span<const XmlAttribute> attributes() const { return {attrs_, attrCount_}; }
  std::vector<std::string> properties() const;  // the names
  int numProperties() const { return static_cast<int>(attrCount_); }
  void addProperty(std::string_view name, std::string_view value);

  // Attribute lookup by name; a leading "@" is accepted ("@id" and "id" are
  // the same key). attr gives the first text, attrs every text in order.
  std::optional<std::string_view> attr(std::string_view name) const;
  std::vector<std::string_view> attrs(std::string_view name) const;
  bool hasAttr(std::string_view name) const { return attr(name).has_value(); }
  std::string attrOr(std::string_view name, std::string_view fallback) const;
  // The attribute read as a number; nullopt when absent or not a number.
  std::optional<double> number(std::string_view name) const;
  double numberOr(std::string_view name, double fallback) const;

 private:
  friend class XmlArena;
  friend class XmlParser;
  struct InArena {};
  XmlElement(InArena, XmlArena* arena);
  XmlArena& arena();
  void pushChild(XmlElement* child);

  const char* name_ = "";
  const char* value_ = "";
  std::uint32_t nameLen_ = 0, valueLen_ = 0;
  bool named_ = false;
  bool hasValue_ = false;
  std::uint32_t attrCount_ = 0, attrCap_ = 0;
  std::uint32_t kidCount_ = 0, kidCap_ = 0;
  XmlAttribute* attrs_ = nullptr;
  XmlElement** kids_ = nullptr;
  // Where this element's strings and arrays live: its own arena, or the
  // arena of the tree it was parsed into.
  XmlArena* arena_ = nullptr;
  std::unique_ptr<XmlArena> own_;
};

// A text read as a number: decimal or "0x" hexadecimal, blanks around it
// allowed; nullopt for anything else (infinities and NaN included).
std::optional<double> toNumber(std::string_view text);

// ParseXmlText raises this on an element left open at the end of the text
// and on a closing tag with nothing open.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\"?>\n";

// The reader. It keeps no state between calls.
class XmlParser {
 public:
  // Throws XmlError (see above); every other fault is tolerated.
  std::unique_ptr<XmlElement> ParseXmlText(std::string_view text) const;
  // Reads and parses a file; nullptr when it is missing, unreadable or
  // malformed (logged with the file's name).
  std::unique_ptr<XmlElement> loadFile(const std::string& path,
                                       engine::Dir base = engine::Dir::Resource) const;
  // Writes the text whole (atomically); false on failure (logged).
  bool saveFile(const std::string& text, const std::string& path,
                engine::Dir base = engine::Dir::Documents) const;
  void saveXMLToFile(const XmlElement& element, const std::string& path,
                     engine::Dir base = engine::Dir::Documents) const;
  // The prefix followed by the element, one tab of indentation per depth.
  // Texts and attribute values are encoded so that they read back the same.
  std::string toString(const XmlElement& element, std::string prefix = std::string(kXmlDeclaration),
                       int depth = 0) const;
  // Decodes character references (to UTF-8) and the five entities.
  std::string FromXmlString(std::string_view text) const;
  // Adds the attributes found in a tag's attribute text.
  void ParseArgs(XmlElement& element, std::string_view args) const;
  // Encodes "&", "<", ">" and the double quote, then every character other than a
  // printable ASCII one, a tab or a space as a hexadecimal reference.
  std::string ToXmlString(std::string_view text) const;
};

XmlParser newParser();
// A new element; without a name, a nameless one.
std::unique_ptr<XmlElement> newNode();
std::unique_ptr<XmlElement> newNode(std::string_view name);

}  // namespace app
