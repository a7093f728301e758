// Every kind of content file the app reads, spoilt in the ways files get
// spoilt (cut short, emptied, overwritten with noise, another file's root,
// a huge attribute, nesting a hundred thousand deep), opened by the built
// app on the screen that reads it: the app names the file in its log and
// runs on to the end.
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_run_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Xml, Json, Text, Binary };
enum class Spoil { Truncated, Emptied, Noise, WrongRoot, HugeAttribute, DeepNesting };

struct ContentFile {
  const char* path;  // in the content tree
  Kind kind;
  const char* args;  // how the app reaches the screen that reads it
  // Its decoder takes a damaged file as far as it goes (JPEG pictures; MP3
  // sounds, timed headless by their frame headers): only an empty one is
  // refused.
  bool lenient = false;
};

// One file of each kind, on the screen that reads it.
const ContentFile kFiles[] = {
    {"resource/mainmenu/mainmenu.xml", Kind::Xml, "--scene scenes.mainmenu"},
    {"books/nuba/scenes.xml", Kind::Xml, "--book nuba --book-scene trafficlights"},
    {"resource/strings.lan", Kind::Xml, "--scene scenes.mainmenu"},
    {"resource/album/stickers.xml", Kind::Xml, "--scene scenes.album"},
    {"resource/fonts/fonts.json", Kind::Json, "--scene scenes.mainmenu"},
    {"specialgames/arkanoid/levels/level1.json", Kind::Json,
     "--scene scenes.mainmenu --script " NF_TEST_SOURCE_DIR "/scripts/badcontent-arkanoid-seed7.txt"},
    {"specialgames/mazes/resource/level1.json", Kind::Json, "--scene specialgames.mazes.fingerfollowmaze"},
    {"books/quibb/trace/shapes/circle.json", Kind::Json,
     "--book quibb --book-scene tracing --script " NF_TEST_SOURCE_DIR "/scripts/badcontent-tracing-seed7.txt"},
    {"books/fidrel/safari/animalsdata.json", Kind::Json, "--book fidrel --book-scene safari"},
    {"books/fidrel/pianola/partitures.json", Kind::Json, "--book fidrel --book-scene pianola"},
    {"books/nuba/demo/frog.json", Kind::Json, "--book nuba --book-scene demo"},       // an image sheet
    {"books/nuba/demo/sparkles.json", Kind::Json, "--book nuba --book-scene demo"},   // particles
    {"books/nuba/pipes/grifo.json", Kind::Json, "--book nuba --book-scene pipes"},    // a skeleton
    {"books/nuba/pipes/grifo.atlas", Kind::Text, "--book nuba --book-scene pipes"},
    {"resource/mainmenu/title.png", Kind::Binary, "--scene scenes.mainmenu"},
    {"resource/mainmenu/background.jpg", Kind::Binary, "--scene scenes.mainmenu", true},
    {"resource/speech/en/main_menu.mp3", Kind::Binary, "--scene scenes.mainmenu", true},
};

struct Case {
  ContentFile file;
  Spoil spoil;
};

const char* spoilName(Spoil s) {
  switch (s) {
    case Spoil::Truncated: return "truncated";
    case Spoil::Emptied: return "emptied";
    case Spoil::Noise: return "noise";
    case Spoil::WrongRoot: return "wrongroot";
    case Spoil::HugeAttribute: return "hugeattribute";
    case Spoil::DeepNesting: return "deepnesting";
  }
  return "";
}

std::vector<Case> allCases() {
  std::vector<Case> out;
  for (const ContentFile& f : kFiles)
    for (Spoil s : {Spoil::Truncated, Spoil::Emptied, Spoil::Noise, Spoil::WrongRoot, Spoil::HugeAttribute,
                    Spoil::DeepNesting}) {
      const bool structured = f.kind == Kind::Xml || f.kind == Kind::Json;
      if (f.kind == Kind::Binary && s > Spoil::Noise) continue;
      if (!structured && s == Spoil::DeepNesting) continue;
      out.push_back({f, s});
    }
  return out;
}

std::string caseName(const Case& c) {
  std::string name = std::string(c.file.path) + "_" + spoilName(c.spoil);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.file.path << " " << spoilName(c.spoil); }

constexpr int kDepth = 100000;
const std::string kHuge(1 << 20, 'A');

// The spoilt bytes of `original`.
std::string spoil(const std::string& original, Kind kind, Spoil s) {
  switch (s) {
    case Spoil::Truncated: return original.substr(0, original.size() / 2);
    case Spoil::Emptied: return {};
    case Spoil::Noise: {
      std::mt19937 random(7);
      std::string noise(std::max<size_t>(original.size(), 512), '\0');
      for (char& ch : noise) ch = static_cast<char>(random());
      return noise;
    }
    default: break;
  }
  if (kind == Kind::Xml) {
    std::smatch root;
    std::regex_search(original, root, std::regex(R"(<([A-Za-z_][\w.-]*))"));
    const std::string name = root.empty() ? "root" : root[1].str();
    if (s == Spoil::WrongRoot) return "<?xml version=\"1.0\"?>\n<notthisfile><item id=\"x\"/></notthisfile>\n";
    if (s == Spoil::HugeAttribute) {
      std::string text = original;
      text.insert(root.position(0) + root.length(0), " huge=\"" + kHuge + "\"");
      return text;
    }
    // Inside the root, after its first child: the rest of the file stays.
    std::string deep;
    for (int i = 0; i < kDepth; ++i) deep += "<a>";
    for (int i = 0; i < kDepth; ++i) deep += "</a>";
    std::string text = original;
    const size_t close = text.rfind("</" + name);
    text.insert(close == std::string::npos ? text.size() : close, deep);
    return text;
  }
  if (kind == Kind::Json) {
    if (s == Spoil::WrongRoot) return original.find('{') < original.find('[') ? "[1, 2, 3]" : "{\"a\": 1}";
    if (s == Spoil::HugeAttribute) {
      std::string text = original;
      const size_t open = text.find_first_of("{[");
      if (open == std::string::npos) return text;
      text.insert(open + 1, text[open] == '{' ? "\"huge\": \"" + kHuge + "\", " : "\"" + kHuge + "\", ");
      return text;
    }
    std::string text = original;
    const size_t open = text.find_first_of("{[");
    if (open == std::string::npos) return text;
    const std::string deep = std::string(kDepth, '[') + std::string(kDepth, ']');
    text.insert(open + 1, (text[open] == '{' ? "\"deep\": " + deep : deep) + ", ");
    return text;
  }
  // Text: another file's root, or one line of a megabyte.
  if (s == Spoil::WrongRoot) return "<?xml version=\"1.0\"?>\n<notthisfile/>\n";
  return kHuge + "\n" + original;
}

class BadContent : public app::testing::AppRunTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BadContent, IsNamedInTheLogAndTheAppRunsOn) {
  const Case& c = GetParam();
  const fs::path content = dir / "content";
  const std::string copy = "cp -rs '" + fs::absolute(NF_TEST_CONTENT).string() + "' '" + content.string() + "'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  const fs::path file = content / c.file.path;
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::stringstream original;
  original << in.rdbuf();
  fs::remove(file);
  const std::string spoilt = spoil(original.str(), c.file.kind, c.spoil);
  std::ofstream(file, std::ios::binary).write(spoilt.data(), static_cast<std::streamsize>(spoilt.size()));

  ASSERT_EQ(run("--headless --debug --seed 7 --lang en --resources '" + content.string() + "' " + c.file.args +
                " --quit-after 8000"),
            0)
      << log;
  // What changes what the file says is named. A huge attribute, or a deep
  // nest beside what the file says, that nothing reads may pass unremarked, and so may what a
  // lenient decoder takes.
  const bool unread = c.spoil == Spoil::HugeAttribute || c.spoil == Spoil::DeepNesting;
  const bool taken = c.file.lenient && c.spoil != Spoil::Emptied;
  if (!unread && !taken)
    EXPECT_NE(log.find(fs::path(c.file.path).filename().string()), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BadContent, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param); });

}  // namespace
