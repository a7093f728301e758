#include "core/libs/xmlparser.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "../core_fixture.h"

namespace app {
namespace {

// A compact picture of a tree: name(attr=value,...)"text"{children}; the
// nameless root is "#".
std::string dump(const XmlElement& e) {
  std::string out = e.hasName() ? std::string(e.name()) : "#";
  if (e.numProperties()) {
    out += '(';
    for (size_t i = 0; i < e.attributes().size(); ++i) {
      if (i) out += ',';
      out += std::string(e.attributes()[i].name) + "=" + std::string(e.attributes()[i].value);
    }
    out += ')';
  }
  if (e.value()) out += "\"" + std::string(*e.value()) + "\"";
  if (e.numChildren()) {
    out += '{';
    for (int i = 0; i < e.numChildren(); ++i) {
      if (i) out += ',';
      out += dump(*e.children()[i]);
    }
    out += '}';
  }
  return out;
}

struct ParseCase {
  const char* what;
  std::string input;
  std::string tree;
};

class XmlParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(XmlParseTable, BuildsTheTree) {
  const ParseCase& c = GetParam();
  std::vector<std::string> lines;
  engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
  auto root = newParser().ParseXmlText(c.input);
  engine::setLogSink(engine::stderrLogSink());
  ASSERT_TRUE(root);
  EXPECT_EQ(dump(*root), c.tree) << c.what;
  EXPECT_TRUE(lines.empty()) << c.what << ": " << (lines.empty() ? "" : lines.front());
}

INSTANTIATE_TEST_SUITE_P(
    Xml, XmlParseTable,
    ::testing::Values(
        ParseCase{"empty text", "", "#"},
        ParseCase{"quotes of both kinds", "<a x='1' y=\"2\"/>", "#{a(x=1,y=2)}"},
        ParseCase{"blank around = is not an attribute", "<a x = \"1\" y =\"2\" z= \"3\" w=\"4\"/>", "#{a(w=4)}"},
        ParseCase{"unquoted value ignored", "<a x=1 y=\"2\"/>", "#{a(y=2)}"},
        ParseCase{"repeated attribute", "<a k=\"1\" k=\"2\"/>", "#{a(k=1,k=2)}"},
        ParseCase{"other quote inside a value", "<a v=\"it's\" w='say \"hi\"'/>", "#{a(v=it's,w=say \"hi\")}"},
        ParseCase{"names with - _ : keep the last part", "<a data-id=\"5\" xml:lang=\"en\" my_key=\"k\"/>",
                  "#{a(id=5,lang=en,key=k)}"},
        ParseCase{"tag name stops at a hyphen", "<a-b c=\"1\"></a-b>", "#{a(c=1)}"},
        ParseCase{"three children in order", "<r><i n=\"1\"/><j/><i n=\"2\"/><i n=\"3\"/></r>",
                  "#{r{i(n=1),j,i(n=2),i(n=3)}}"},
        ParseCase{"blank content is no text", "<a> \t\r\n\v\f</a>", "#{a}"},
        ParseCase{"text keeps its blanks", "<a> x </a>", "#{a\" x \"}"},
        ParseCase{"text runs around a child join", "<a>one<b/>two</a>", "#{a\"onetwo\"{b}}"},
        ParseCase{"declaration becomes the root's text", "<?xml version=\"1.0\"?>\n<a/>",
                  "#\"<?xml version=\"1.0\"?>\n\"{a}"},
        ParseCase{"references and entities", "<a>&#x41;&#66;&quot;&apos;&lt;&gt;&amp;</a>", "#{a\"AB\"'<>&\"}"},
        ParseCase{"what stays unchanged", "<a>&#X41;&foo;&#;&#x;&amp;lt;</a>", "#{a\"&#X41;&foo;&#;&#x;&lt;\"}"},
        ParseCase{"steps run in order", "<a>&#38;lt;</a>", "#{a\"<\"}"},
        ParseCase{"references become UTF-8", "<a>caf&#233; &#x20AC; &#x1F600;</a>",
                  "#{a\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"}"},
        ParseCase{"no code point stays as written", "<a>&#0;&#xD800;&#x110000;&#99999999999999999999;</a>",
                  "#{a\"&#0;&#xD800;&#x110000;&#99999999999999999999;\"}"},
        ParseCase{"entities in attribute values", "<a v=\"1 &lt; 2 &amp; &#233;\"/>", "#{a(v=1 < 2 & \xC3\xA9)}"},
        ParseCase{"a comment is text", "<a><!-- note --></a>", "#{a\"<!-- note -->\"}"},
        ParseCase{"a tag inside a comment is a tag", "<a><!-- <b/> --></a>", "#{a\"<!--  -->\"{b}}"},
        ParseCase{"< and a blank start no tag", "<a>x < y</a>", "#{a\"x < y\"}"},
        ParseCase{"text after the last tag is dropped", "<a/>trailing", "#{a}"},
        ParseCase{"a tag without > is no tag", "<a/><b x=\"1\"", "#{a}"},
        ParseCase{"empty-element closing tag", "</x/>", "#{x}"},
        ParseCase{"line breaks inside a tag", "<a\n x=\"1\"\n/>", "#{a(x=1)}"}));

struct FailCase {
  std::string input;
  std::string message;
};

// Readable names in test listings instead of the case's raw bytes.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.input; }

class XmlFailTable : public ::testing::TestWithParam<FailCase> {};

TEST_P(XmlFailTable, Raises) {
  engine::setLogSink(nullptr);
  try {
    newParser().ParseXmlText(GetParam().input);
    ADD_FAILURE() << "no error for " << GetParam().input;
  } catch (const XmlError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
  engine::setLogSink(engine::stderrLogSink());
}

INSTANTIATE_TEST_SUITE_P(Xml, XmlFailTable,
                         ::testing::Values(FailCase{"</a>", "XmlParser: nothing to close with a"},
                                           FailCase{"<a/></b>", "XmlParser: nothing to close with b"},
                                           FailCase{"<a>", "XmlParser: unclosed a"},
                                           FailCase{"<a><b></b>", "XmlParser: unclosed a"},
                                           FailCase{"<a>text", "XmlParser: unclosed a"},
                                           FailCase{"<a v=\"x>y\"/>", "XmlParser: unclosed a"}));

TEST(XmlParser, MismatchedCloseLogsAndClosesTheOpenElement) {
  std::vector<std::string> lines;
  engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
  // </a> closes b; a stays open.
  EXPECT_THROW(
      try { newParser().ParseXmlText("<a>x<b></a>"); } catch (const XmlError& e) {
        EXPECT_STREQ(e.what(), "XmlParser: unclosed a");
        throw;
      },
      XmlError);
  // Closing tags whose name differs but whose count matches parse.
  auto root = newParser().ParseXmlText("<r><a><b></a></x></r>");
  engine::setLogSink(engine::stderrLogSink());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "XMLError \ta");
  // The text before "</a>" ("<b>" ends at character 7) begins at character 8.
  EXPECT_EQ(lines[1], "XmlParser: trying to close \tb\t with \ta\tat character\t8");
  EXPECT_EQ(lines.size(), 6u);  // </a> and </x> of the second text write two each
  EXPECT_EQ(dump(*root), "#{r{a{b}}}");
}

TEST(XmlParser, LookupsByNameAndAttribute) {
  auto root = newParser().ParseXmlText(
      "<book id=\"nuba\" n=\" 2.5 \" h=\"0x10\" bad=\"1x\">"
      "<scene id=\"one\"/><page/><scene id=\"two\"/><scene id=\"three\"/></book>");
  const XmlElement* book = root->child("book");
  ASSERT_TRUE(book);
  EXPECT_EQ(*book->attr("id"), "nuba");
  EXPECT_EQ(*book->attr("@id"), "nuba");
  EXPECT_EQ(book->attr("missing"), std::nullopt);
  EXPECT_EQ(book->number("n"), 2.5);
  EXPECT_EQ(book->number("h"), 16);
  EXPECT_EQ(book->number("bad"), std::nullopt);
  EXPECT_EQ(book->numberOr("missing", 7), 7);
  EXPECT_EQ(book->count("scene"), 3);
  auto scenes = book->children("scene");
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(*scenes[2]->attr("id"), "three");
  EXPECT_EQ(book->child("scene"), scenes[0]);
  // One element of a name reads as a list of one.
  EXPECT_EQ(book->children("page").size(), 1u);
  EXPECT_TRUE(book->children("none").empty());
  EXPECT_EQ(book->numChildren(), 4);

  auto twice = newParser().ParseXmlText("<a k=\"1\" j=\"x\" k=\"2\"/>");
  const XmlElement* a = twice->child("a");
  EXPECT_EQ(a->properties(), (std::vector<std::string>{"k", "j", "k"}));
  auto values = a->attrs("k");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], "1");
  EXPECT_EQ(values[1], "2");
}

TEST(XmlParser, ToNumber) {
  EXPECT_EQ(toNumber("12"), 12);
  EXPECT_EQ(toNumber(" -3.5\n"), -3.5);
  EXPECT_EQ(toNumber("1e3"), 1000);
  EXPECT_EQ(toNumber("0x1F"), 31);
  for (const char* bad : {"", " ", "abc", "1 2", "inf", "nan", "1e999", "12px"}) EXPECT_EQ(toNumber(bad), std::nullopt) << bad;
}

TEST(XmlSerialise, WritesTheDocumentedShapes) {
  XmlParser p;
  auto lang = newNode("language");
  lang->setValue("en");
  EXPECT_EQ(p.toString(*lang, "", 1), "\t<language>en</language>\n");

  auto item = newNode("item");
  item->addProperty("id", "pipes");
  item->addProperty("page", "1");
  EXPECT_EQ(p.toString(*item, "", 1), "\t<item id=\"pipes\" page=\"1\" />\n");

  auto root = newNode();
  root->setValue("the root's own text is not written");
  auto& config = root->addChild(newNode("config"));
  config.addChild(std::move(lang));
  config.addChild(newNode("music")).setValue("true");
  EXPECT_EQ(p.toString(*root),
            "<?xml version=\"1.0\"?>\n"
            "\t<config>\n"
            "\t\t<language>en</language>\n"
            "\t\t<music>true</music>\n"
            "\t</config>\n");

  // An element with text writes the text only.
  auto mixed = newNode("a");
  mixed->setValue("t");
  mixed->addChild(newNode("lost"));
  EXPECT_EQ(p.toString(*mixed, ""), "<a>t</a>\n");
}

TEST(XmlSerialise, EncodesSoThatItReadsBackTheSame) {
  XmlParser p;
  auto root = newNode();
  auto& doc = root->addChild(newNode("doc"));
  doc.addProperty("title", "Tom & \"Jerry\" <3 it's");
  doc.addProperty("ref", "&amp; &#65; &lt;");
  auto& text = doc.addChild(newNode("text"));
  text.setValue(" 1 < 2 && 3 > 2 \"q\" &#x41; &amp; caf\xC3\xA9 ");
  auto& list = doc.addChild(newNode("list"));
  for (int i = 0; i < 3; ++i) list.addChild(newNode("i")).addProperty("n", std::to_string(i));
  doc.addChild(newNode("empty"));

  const std::string written = p.toString(*root);
  auto back = p.ParseXmlText(written);
  EXPECT_EQ(dump(*back->child("doc")), dump(doc));
  EXPECT_EQ(p.toString(*back), written);
}

TEST(XmlParser, FromAndToXmlString) {
  XmlParser p;
  EXPECT_EQ(p.FromXmlString("a &amp;lt; b"), "a &lt; b");
  EXPECT_EQ(p.ToXmlString("a<b & \"c\"\tok"), "a&lt;b &amp; &quot;c&quot;\tok");
  EXPECT_EQ(p.ToXmlString("line\ncaf\xC3\xA9"), "line&#xA;caf&#xE9;");
  EXPECT_EQ(p.FromXmlString(p.ToXmlString("caf\xC3\xA9\n")), "caf\xC3\xA9\n");
  XmlElement e("x");
  p.ParseArgs(e, " a=\"1\" b = \"2\" c='3' 4d=\"4\" e=\"unterminated f='6'");
  EXPECT_EQ(dump(e), "x(a=1,c=3,4d=4,f=6)");
}

std::string nested(int depth, const std::string& leaf) {
  std::string text;
  text.reserve(static_cast<size_t>(depth) * 7 + leaf.size());
  for (int i = 0; i < depth; ++i) text += "<n>";
  text += leaf;
  for (int i = 0; i < depth; ++i) text += "</n>";
  return text;
}

int depthOf(const XmlElement& root) {
  const XmlElement* e = &root;
  int levels = 0;
  while (e->numChildren()) {
    e = e->children().front();
    ++levels;
  }
  return levels;
}

TEST(XmlParser, DeepNestingNeitherRecursesNorOverflows) {
  constexpr int depth = 300000;
  const std::string text = nested(depth, "leaf");
  XmlParser p;
  auto root = p.ParseXmlText(text);
  EXPECT_EQ(depthOf(*root), depth);
  root.reset();  // tearing the tree down must not recurse either

  // Left open at depth: the error path tears the open elements down too.
  EXPECT_THROW(p.ParseXmlText(text.substr(0, depth * 3)), XmlError);
}

// Serialised text grows with the square of the depth (one tab per level),
// so the serialiser is checked on a small stack instead of a huge tree.
TEST(XmlSerialise, RunsOnASmallStack) {
  struct Job {
    int depth = 4000;
    bool same = false;
  } job;
  auto run = [](void* arg) -> void* {
    auto* j = static_cast<Job*>(arg);
    XmlParser p;
    auto root = p.ParseXmlText(nested(j->depth, "x &amp; y"));
    const std::string written = p.toString(*root, "");
    auto back = p.ParseXmlText(written);
    j->same = depthOf(*back) == j->depth && p.toString(*back, "") == written;
    return nullptr;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);  // far too small for 4000 nested calls of a recursive writer
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(job.same);
}

TEST(XmlParser, LargeDocumentsReadTheSameAsSmallOnes) {
  // Small texts are parsed in place, large ones copied piece by piece.
  std::string item = "<item id=\"a&amp;b\" n='1'>x &lt; y<sub/>z</item>";
  std::string small = "<r>" + item + "</r>";
  std::string large = "<r>";
  while (large.size() < 200 * 1024) large += item;
  large += "</r>";
  XmlParser p;
  auto one = p.ParseXmlText(small);
  auto many = p.ParseXmlText(large);
  const std::string expected = dump(*one->child("r")->children().front());
  ASSERT_GT(many->child("r")->numChildren(), 1000);
  for (const XmlElement* e : many->child("r")->children()) ASSERT_EQ(dump(*e), expected);
  EXPECT_EQ(expected, "item(id=a&b,n=1)\"x < yz\"{sub}");
}

TEST(XmlParser, BuiltTreesOwnWhatTheyAreGiven) {
  // Parsed trees handed to other trees, nested deeply through addChild.
  XmlParser p;
  auto top = newNode("top");
  XmlElement* at = top.get();
  for (int i = 0; i < 100000; ++i) {
    auto next = newNode("n");
    XmlElement* raw = next.get();
    at->addChild(std::move(next));
    at = raw;
  }
  auto parsed = p.ParseXmlText("<leaf v=\"1\">t</leaf>");
  at->addChild(std::move(parsed));
  at->addChild("made").addProperty("k", "v");
  EXPECT_EQ(at->numChildren(), 2);
  EXPECT_EQ(at->children()[0]->child("leaf")->text(), "t");
  EXPECT_EQ(*at->child("made")->attr("k"), "v");
  top.reset();  // tearing down 100000 nested owners must not recurse
}

class XmlFiles : public testing::CoreFixture {};

TEST_F(XmlFiles, LoadFileReadsParsesAndToleratesBadFiles) {
  XmlParser p;
  write(res("layout.xml"), "<layer id=\"a\"><item/></layer>");
  auto root = p.loadFile("layout.xml");
  ASSERT_TRUE(root);
  EXPECT_EQ(dump(*root), "#{layer(id=a){item}}");

  EXPECT_EQ(p.loadFile("missing.xml"), nullptr);
  EXPECT_TRUE(logged("missing.xml"));

  // A malformed file is unreadable, with its name in the log; no throw.
  write(res("broken.xml"), "<layer><item></layer>");
  lines.clear();
  EXPECT_EQ(p.loadFile("broken.xml"), nullptr);
  EXPECT_TRUE(logged("broken.xml"));
  EXPECT_TRUE(logged("XmlParser: unclosed layer"));

  write(doc("mine.xml"), "<a/>");
  EXPECT_TRUE(p.loadFile("mine.xml", engine::Dir::Documents));
  EXPECT_EQ(p.loadFile("mine.xml"), nullptr);  // not in the resource directory
}

TEST_F(XmlFiles, SaveFileWritesWholeAndAtomically) {
  XmlParser p;
  write(doc("out.xml"), "an older and much longer content that must go away entirely");
  EXPECT_TRUE(p.saveFile("<a/>", "out.xml"));
  EXPECT_EQ(read(doc("out.xml")), "<a/>");
  EXPECT_EQ(documents(), std::vector<std::string>{"out.xml"});  // no temporary file left

  auto root = newNode();
  root->addChild(newNode("a")).setValue("x & y");
  p.saveXMLToFile(*root, "tree.xml");
  EXPECT_EQ(read(doc("tree.xml")), "<?xml version=\"1.0\"?>\n\t<a>x &amp; y</a>\n");
  auto back = p.loadFile("tree.xml", engine::Dir::Documents);
  EXPECT_EQ(back->child("a")->text(), "x & y");

  EXPECT_FALSE(p.saveFile("x", "no/such/dir/file.xml"));
  EXPECT_TRUE(logged("Cannot save file"));
}

}  // namespace
}  // namespace app
