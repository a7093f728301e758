// Skeletons drawn through the headless SDL platform, and the demo skeletons
// of the content tree.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <sstream>

#include "engine/skeleton.h"
#include "support/harness.h"

namespace engine::test {
namespace {

const Pixel kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};

// A 128 x 128 page in four colour quadrants; the regions keep 2 pixels off
// the seams so that filtering never mixes two of them.
void writePage(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
  const struct {
    int x, y;
    Uint8 r, g, b;
  } quads[] = {{0, 0, 255, 0, 0}, {64, 0, 0, 255, 0}, {0, 64, 0, 0, 255}, {64, 64, 255, 255, 255}};
  for (const auto& q : quads) {
    SDL_Rect rect{q.x, q.y, 64, 64};
    SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, q.r, q.g, q.b, 255));
  }
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

const char* kAtlas = R"(
quads.png
size: 128,128
red
  bounds: 2, 2, 60, 60
green
  bounds: 66, 2, 60, 60
blue
  bounds: 2, 66, 60, 60
white
  bounds: 66, 66, 60, 60
)";

// A red box, an arm (white, tinted yellow) turned 45 degrees with a green
// mesh triangle at its tip, and an additive blue glow over the box's foot.
const char* kSkeleton = R"json({
  "bones": [
    {"name": "root"},
    {"name": "box", "parent": "root", "x": -150, "y": 50},
    {"name": "arm", "parent": "root", "x": 100, "rotation": 45},
    {"name": "tip", "parent": "arm", "x": 120}
  ],
  "slots": [
    {"name": "box", "bone": "box", "attachment": "box"},
    {"name": "arm", "bone": "arm", "attachment": "arm", "color": "ffff00ff"},
    {"name": "glow", "bone": "root", "attachment": "glow", "blend": "additive"},
    {"name": "tri", "bone": "tip", "attachment": "tri"}
  ],
  "skins": [{"name": "default", "attachments": {
    "box": {"box": {"path": "red", "width": 100, "height": 100}},
    "arm": {"arm": {"path": "white", "x": 60, "width": 120, "height": 30}},
    "glow": {"glow": {"path": "blue", "x": -150, "width": 80, "height": 60}},
    "tri": {"tri": {"type": "mesh", "path": "green", "uvs": [0, 1, 1, 1, 0, 0], "triangles": [0, 1, 2],
                    "vertices": [0, 0, 60, 0, 0, 60]}}
  }}],
  "animations": {"level": {"bones": {"arm": {"rotate": [{"angle": -45}]}}}}
})json";

class SkeletonRenderTest : public EngineTest {
 protected:
  std::shared_ptr<const SkeletonData> load() {
    writePage(tempDir() + "/quads.png");
    std::ofstream(tempDir() + "/quads.atlas") << kAtlas;
    std::ofstream(tempDir() + "/quads.json") << kSkeleton;
    return loadSkeleton(tempDir() + "/quads.json", tempDir() + "/quads.atlas", tempDir() + "/");
  }
};

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(SkeletonRenderTest, PosedAndMirroredSkeletonsDrawWhereTheirBonesAre) {
  auto data = load();
  ASSERT_TRUE(data);
  // Upright (yScale -1), playing an animation that levels the arm.
  auto posed = newSkeletonView(nullptr, data, 400, 330);
  posed->yScale = -1;
  posed->state().setAnimation(0, "level", false);
  // The setup pose, mirrored.
  auto mirrored = newSkeletonView(nullptr, data, 900, 560);
  mirrored->xScale = -1;
  mirrored->yScale = -1;
  advance(2 * kFrameMs);
  ASSERT_TRUE(render());
  screenshot("skeletons.png");
  EXPECT_TRUE(compareWithReference("engine/skeleton_pose.png", 1.0));

  EXPECT_EQ(pixelAt(5, 5), kBlack);
  EXPECT_TRUE(near(pixelAt(250, 280), kRed)) << "box";
  EXPECT_TRUE(near(pixelAt(250, 315), kMagenta)) << "glow over the box adds up";
  EXPECT_TRUE(near(pixelAt(250, 345), kBlue)) << "glow alone";
  EXPECT_TRUE(near(pixelAt(560, 330), kYellow)) << "levelled arm, tinted by its slot";
  EXPECT_TRUE(near(pixelAt(640, 310), kGreen)) << "mesh at the tip";
  EXPECT_EQ(pixelAt(542, 288), kBlack) << "where the arm was before the animation";

  EXPECT_TRUE(near(pixelAt(1050, 510), kRed)) << "mirrored box";
  EXPECT_TRUE(near(pixelAt(758, 518), kYellow)) << "mirrored arm, still turned";
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(SkeletonRenderTest, DemoSkeletonsHaveTheAnimationsTheScreensPlay) {
  struct Demo {
    const char* json;
    std::vector<const char*> animations;
  };
  const Demo demos[] = {
      {"resource/common/characters/nuba", {"idle", "ok", "wrong"}},
      {"resource/common/instructions/hand1", {"animation"}},
      {"books/nuba/pipes/flower", {"idle", "grow"}},
  };
  const std::string source = std::string(NF_TEST_SOURCE_DIR) + "/../content/";
  for (const Demo& d : demos) {
    SCOPED_TRACE(d.json);
    clearLogs();
    // From the hand-written files: the data reads without a complaint.
    auto atlas = Atlas::parse(readText(source + d.json + ".atlas"), d.json, nullptr);
    auto data = readSkeletonJson(readText(source + d.json + ".json"), atlas, d.json);
    ASSERT_TRUE(data);
    EXPECT_EQ(logs().size(), 0u) << logs().front();
    for (const char* a : d.animations) EXPECT_TRUE(data->findAnimation(a)) << a;
    Skeleton sk(data);
    Bounds b = sk.bounds();
    EXPECT_NEAR(b.width(), data->width, 0.5);  // the header agrees with the pose
    EXPECT_NEAR(b.height(), data->height, 0.5);
  }
}

TEST_F(SkeletonRenderTest, DemoSkeletonsDrawFromTheContentTree) {
  const std::string dirs[] = {"resource/common/characters/", "resource/common/instructions/", "books/nuba/pipes/"};
  const std::string names[] = {"nuba", "hand1", "flower"};
  const char* anims[] = {"ok", "animation", "grow"};
  const float at[][2] = {{300, 650}, {667, 400}, {1000, 650}};
  for (int i = 0; i < 3; ++i) {
    auto data = loadSkeleton(dirs[i] + names[i] + ".json", dirs[i] + names[i] + ".atlas", dirs[i]);
    ASSERT_TRUE(data) << names[i];
    auto view = newSkeletonView(nullptr, data, at[i][0], at[i][1]);
    view->yScale = -1.2f;
    view->xScale = 1.2f;
    view->state().setAnimation(0, anims[i], false);
  }
  advance(400);  // mid-jump, mid-tap, half grown
  ASSERT_TRUE(render());
  screenshot("demo.png");
  EXPECT_EQ(countLogs("Error"), 0);
  // Something of each is drawn around its origin.
  auto drawn = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; y += 4)
      for (int x = x0; x < x1; x += 4)
        if (!(pixelAt(x, y) == kBlack)) return true;
    return false;
  };
  EXPECT_TRUE(drawn(200, 200, 400, 650));
  EXPECT_TRUE(drawn(600, 300, 760, 480));
  EXPECT_TRUE(drawn(900, 300, 1100, 650));
}

}  // namespace engine::test
