// The font alias table of the content tree: the names the app uses map to
// installed free fonts.
#include <filesystem>
#include <fstream>

#include "engine/resources.h"
#include "support/harness.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontAliasTest : public EngineTest {
 protected:
  void writeTable(const std::string& json) {
    fs::create_directories(tempDir() + "/resource/fonts");
    std::ofstream(tempDir() + "/resource/fonts/fonts.json") << json;
  }
};

TEST_F(FontAliasTest, TheShippedTableCoversTheAppsFonts) {
  Resources& res = runtime().resources();  // the content tree
  for (const char* name : {"Montserrat-Bold", "CrayonCrumble", "native.systemFontBold"})
    EXPECT_EQ(res.fontFile(name), kDejaVuBold) << name;
  for (const char* name : {"system", "native.systemFont", ""}) EXPECT_EQ(res.fontFile(name), kDejaVu) << name;
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(FontAliasTest, AliasesComeAfterContentFontsAndBeforeTheSystem) {
  writeTable(R"({"Fancy": "DejaVuSans-Bold", "Shipped": "Shipped", "Chain": "Fancy",
                 "DejaVuSans": "DejaVuSans-Bold", "Loop1": "Loop2", "Loop2": "Loop1", "Lost": "NoSuchFont",
                 "Broken": 3})");
  fs::copy_file(kDejaVu, tempDir() + "/resource/fonts/Shipped.ttf");
  Resources res(tempDir());
  EXPECT_EQ(res.fontFile("Fancy"), kDejaVuBold);
  EXPECT_EQ(res.fontFile("Chain"), kDejaVuBold);
  EXPECT_EQ(res.fontFile("Shipped"), tempDir() + "/resource/fonts/Shipped.ttf");  // a real file wins
  EXPECT_EQ(res.fontFile("DejaVuSans"), kDejaVuBold);  // the table can even move a system name
  EXPECT_EQ(countLogs("Error"), 1);                    // the one entry that is not a name
  EXPECT_EQ(countLogs("font alias Broken is not a font name"), 1);

  EXPECT_EQ(res.fontFile("Loop1"), kDejaVu);  // the default, logged
  EXPECT_EQ(countLogs("font aliases go round in circles"), 1);
  EXPECT_EQ(res.fontFile("Lost"), kDejaVu);
  EXPECT_EQ(countLogs("cannot find font: Lost"), 1);
}

TEST_F(FontAliasTest, AnUnreadableTableIsLoggedAndIgnored) {
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder" : "not JSON");
    fs::remove_all(tempDir() + "/resource/fonts");
    if (folder) {
      fs::create_directories(tempDir() + "/resource/fonts/fonts.json");
    } else {
      writeTable("{not json");
    }
    clearLogs();
    Resources res(tempDir());
    EXPECT_EQ(res.fontFile("native.systemFontBold"), kDejaVuBold);  // built-in names still work
    EXPECT_EQ(countLogs("[Resources] - Error: cannot read the font table"), 1);
  }
}

}  // namespace
}  // namespace engine::test
