// The built app on a content tree with one file made hostile: it logs what
// it refuses and runs on.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_run_fixture.h"

namespace {

namespace fs = std::filesystem;

class HostileContentRun : public app::testing::AppRunTest {
 protected:
  void SetUp() override {
    AppRunTest::SetUp();
    // A tree of links to the built content, so that one file can be replaced.
    const std::string copy = "cp -rs '" + fs::absolute(NF_TEST_CONTENT).string() + "' '" + content().string() + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
  }

  fs::path content() const { return dir / "content"; }
  // Puts `text` where the file `name` of the content was.
  void replace(const std::string& name, const std::string& text) {
    fs::remove(content() / name);
    std::ofstream(content() / name) << text;
  }

  // A headless run on that tree with the debug log.
  int runHostile(const std::string& args) {
    return run("--headless --debug --resources '" + content().string() + "' " + args);
  }
  // The maker's splash, the first screen, shows one text item of these attributes.
  void splashText(const std::string& attributes) {
    replace("resource/splash/wbwsplash.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<layer id="wbwsplash">
  <item type="simpletext" id="text" left="666" top="480" )" + attributes + R"(>
    <translation lang="en">Hello</translation><translation lang="es">Hola</translation>
  </item>
</layer>)");
  }
  bool logged(const std::string& part) const { return log.find(part) != std::string::npos; }
};

TEST_F(HostileContentRun, AHugeTextBoxIsClampedOnTheFirstScreen) {
  splashText(R"(width="100000000" fontsize="100000000")");
  ASSERT_EQ(runHostile("--quit-after 1000"), 0) << log;
  EXPECT_TRUE(logged("[Simple Text] - Error: width 100000000 is out of bounds (0 to 8192), using 8192")) << log;
  EXPECT_TRUE(logged("[Simple Text] - Error: fontsize 100000000 is out of bounds (0 to 512), using 512")) << log;
}

TEST_F(HostileContentRun, AnAtlasNumberPastAnyImageRefusesItsRegion) {
  replace("resource/common/characters/nuba.atlas", R"(
nuba_circle.png
size: 128,128
circle
  xy: 2147483647, 0
  size: 128, 128
)");
  replace("resource/splash/wbwsplash.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<layer id="wbwsplash">
  <item type="spineobject" id="nuba" left="666" top="480" path="resource/common/characters/"
        skeletonfile="nuba.json" imagespath="" atlasfile="nuba.atlas"/>
</layer>)");
  ASSERT_EQ(runHostile("--quit-after 1000"), 0) << log;
  EXPECT_TRUE(logged("region circle: the number 2147483647 is out of range, left out")) << log;
}

TEST_F(HostileContentRun, AFontTableThatIsAFolderLeavesTheBuiltInFonts) {
  fs::remove(content() / "resource/fonts/fonts.json");
  fs::create_directories(content() / "resource/fonts/fonts.json");
  splashText(R"(font="CrayonCrumble")");  // a name only the table knows
  ASSERT_EQ(runHostile("--quit-after 1000"), 0) << log;
  EXPECT_TRUE(logged("[Resources] - Error: cannot read the font table")) << log;
}

}  // namespace
