// Image masks: what shows through them (objects, groups, nested masks) and
// where touches count.
#include <algorithm>
#include <functional>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/widgets.h"
#include "support/harness.h"
#include "test_images.h"

namespace engine::test {
namespace {

const Pixel kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

class MaskTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    disc = writeDiscMask(tempDir() + "/disc.png", 100, 40);
    left = writeImage(tempDir() + "/left.png", 100, 100, [](int x, int) { return grey(x < 50 ? 255 : 0); });
    half = writeImage(tempDir() + "/half.png", 100, 100, [](int, int) { return grey(128); });
    // White, but transparent on the right: alpha counts like darkness.
    clearRight = writeImage(tempDir() + "/clearright.png", 100, 100, [](int x, int) { return grey(255, x < 50 ? 255 : 0); });
    halves = writeImage(tempDir() + "/halves.png", 8, 4, [](int x, int) { return x < 4 ? kRed : kBlue; });
  }
  std::string disc, left, half, clearRight, halves;
};

TEST_F(MaskTest, MaskShowsLightPartsOfObjectsAndGroups) {
  // A: a disc mask on a rectangle larger than the mask.
  auto a = newRect(nullptr, 150, 150, 160, 160);
  a->setFillColor(1, 0, 0);
  ASSERT_TRUE(a->setMask(disc));

  // B: the same, mask stretched twice as wide and moved right by 20.
  auto b = newRect(nullptr, 420, 150, 200, 160);
  b->setFillColor(0, 1, 0);
  b->setMask(disc);
  b->maskScaleX = 2;
  b->maskX = 20;

  // C: a turned group of an image and a nested group; the mask keeps the
  // group's own left half, turned with it.
  auto c = newGroup();
  c->x = 700;
  c->y = 150;
  c->rotation = 90;
  auto ci = newImage(c.get(), halves, 120, 60);
  auto inner = newGroup(c.get());
  inner->y = 40;
  newCircle(inner.get(), 0, 0, 15)->setFillColor(1, 1, 1);
  c->setMask(left);

  // D: mid grey halves the picture.
  auto d = newRect(nullptr, 950, 150, 100, 100);
  d->setFillColor(1, 1, 1);
  d->setMask(half);

  // E: a half-transparent masked image over blue: the mask and the opacity
  // combine.
  newRect(nullptr, 1150, 150, 160, 160)->setFillColor(0, 0, 1);
  auto e = newImage(nullptr, halves, 160, 80);
  e->x = 1150;
  e->y = 150;
  e->alpha = 0.5f;
  e->setMask(disc);

  // F: masks nest: a masked group holding a masked rectangle shows the
  // intersection.
  auto f = newGroup();
  f->x = 150;
  f->y = 450;
  f->setMask(left);
  auto fr = newRect(f.get(), 0, 0, 160, 160);
  fr->setFillColor(1, 1, 0);
  fr->setMask(disc);

  ASSERT_TRUE(render());
  screenshot("mask.png");
  EXPECT_TRUE(compareWithReference("engine/mask.png", 1.0));

  EXPECT_EQ(pixelAt(150, 150), kRed);
  EXPECT_EQ(pixelAt(185, 150), kRed);    // inside the disc
  EXPECT_EQ(pixelAt(150, 196), kBlack);  // outside the disc, inside the mask image
  EXPECT_EQ(pixelAt(225, 150), kBlack);  // outside the mask image, inside the rectangle

  EXPECT_EQ(pixelAt(440 + 75, 150), kGreen);  // the stretched disc reaches 80 right of its centre
  EXPECT_EQ(pixelAt(440 - 75, 150), kGreen);
  EXPECT_EQ(pixelAt(440, 150 + 45), kBlack);  // not taller

  // Turned by 90 degrees, the group's left half is the upper half on screen.
  EXPECT_TRUE(near(pixelAt(700, 150 - 40), kRed));
  EXPECT_TRUE(near(pixelAt(700, 150 + 40), kBlack));
  EXPECT_TRUE(near(pixelAt(700 - 40, 150 - 8), kWhite));  // the nested group's circle, in the kept half
  EXPECT_TRUE(near(pixelAt(700 - 40, 150 + 8), kBlack));

  EXPECT_TRUE(near(pixelAt(950, 150), {128, 128, 128, 255}, 2));

  EXPECT_TRUE(near(pixelAt(1150 - 20, 150), {128, 0, 128, 255}, 2));
  EXPECT_TRUE(near(pixelAt(1150 + 20, 150), {0, 0, 255, 255}, 2));  // blue image half over blue
  EXPECT_EQ(pixelAt(1150 - 60, 150), kBlue);                        // masked away: the background

  EXPECT_EQ(pixelAt(150 - 20, 450), (Pixel{255, 255, 0, 255}));
  EXPECT_EQ(pixelAt(150 + 20, 450), kBlack);  // in the disc, but the group's mask hides it
  EXPECT_EQ(pixelAt(150 - 60, 450), kBlack);  // in the group's mask, outside the disc
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(MaskTest, AMaskedGroupHoldsSpritesAndSkeletons) {
  auto group = newGroup();
  group->x = 667;
  group->y = 375;
  group->setMask(left);
  group->maskScaleX = group->maskScaleY = 8;  // the left half of 800 x 800
  const std::string green = writeImage(tempDir() + "/green.png", 64, 64, [](int, int) { return kGreen; });
  auto sheet = ImageSheet::make(runtime().resources().image(green), nlohmann::json{{"width", 64}, {"height", 64}},
                                "green sheet");
  ASSERT_TRUE(sheet);
  for (float x : {-150.f, 150.f}) {
    auto sprite = newSprite(group.get(), sheet);
    sprite->x = x;
    sprite->y = -200;
  }
  const std::string dir = "resource/common/characters/";
  auto data = loadSkeleton(dir + "nuba.json", dir + "nuba.atlas", dir);
  ASSERT_TRUE(data);
  auto view = newSkeletonView(group.get(), data, 0, 250);
  view->yScale = -1;  // upright, centred on the mask's edge
  ASSERT_TRUE(render());
  screenshot("sprites-skeletons.png");
  EXPECT_EQ(pixelAt(667 - 150, 175), kGreen);
  EXPECT_EQ(pixelAt(667 + 150, 175), kBlack);
  int leftInk = 0, rightInk = 0;
  for (int y = 250; y < 700; y += 3)
    for (int dx = 10; dx < 200; dx += 3) {  // a mask pixel is 8 units: its edge is that soft
      leftInk += !(pixelAt(667 - dx, y) == kBlack);
      rightInk += !(pixelAt(667 + dx, y) == kBlack);
    }
  EXPECT_GT(leftInk, 100);
  EXPECT_EQ(rightInk, 0);
  EXPECT_EQ(countLogs("Error"), 0);
}

// Masked images and flat rectangles are drawn in one pass; the same object
// inside a masked group goes through a layer. Both must look alike.
TEST_F(MaskTest, OnePassAndLayeredMasksAgree) {
  const std::string photo = writeImage(tempDir() + "/photo.png", 160, 80, [](int x, int y) {
    return Pixel{x * 255 / 159, y * 255 / 79, 128, 255};
  });
  struct Case {
    const char* what;
    std::function<std::shared_ptr<DisplayObject>()> make;
    const std::string* mask;
    float maskX, maskY, maskScaleX, maskScaleY;
  };
  auto image = [&](float alpha, Color tint) {
    return [&, alpha, tint]() -> std::shared_ptr<DisplayObject> {
      auto i = std::make_shared<Image>(runtime().resources().image(photo), 160, 80);
      i->alpha = alpha;
      i->tint = tint;
      return i;
    };
  };
  auto rect = [](float w, float h, Color c) {
    return [=]() -> std::shared_ptr<DisplayObject> {
      auto r = std::make_shared<Rect>(w, h);
      r->fill = c;
      return r;
    };
  };
  const Case cases[] = {
      {"image, disc", image(1, {1, 1, 1, 1}), &disc, 0, 0, 1, 1},
      {"image, grey, faded and tinted", image(0.7f, {1, 0.5f, 1, 1}), &half, 10, 0, 1, 1},
      {"rectangle, moved and squashed disc", rect(160, 160, {1, 0, 0, 1}), &disc, 30, 0, 1, 0.6f},
      {"rectangle, mirrored mask", rect(160, 120, {0, 0, 1, 0.8f}), &left, 0, 0, -1, 1},
      {"rectangle past the mask image", rect(200, 60, {1, 1, 0, 1}), &disc, 0, 20, 1, 1},
  };
  newRect(nullptr, 667, 375, 1334, 750)->setFillColor(0.3f, 0.3f, 0.3f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const float x = 130 + 260 * static_cast<float>(i);
    auto set = [&](DisplayObject& o) {
      o.setMask(*c.mask);
      o.maskX = c.maskX;
      o.maskY = c.maskY;
      o.maskScaleX = c.maskScaleX;
      o.maskScaleY = c.maskScaleY;
    };
    auto direct = c.make();
    direct->x = x;
    direct->y = 200;
    set(*direct);
    stage().insert(direct);
    auto group = newGroup();
    group->x = x;
    group->y = 500;
    set(*group);
    group->insert(c.make());
  }
  ASSERT_TRUE(render());
  screenshot("agree.png");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int x = 130 + 260 * static_cast<int>(i);
    int differ = 0;
    for (int dy = -110; dy <= 110; dy += 3)
      for (int dx = -110; dx <= 110; dx += 3)
        if (!near(pixelAt(x + dx, 200 + dy), pixelAt(x + dx, 500 + dy), 4)) ++differ;
    // A few pixels on soft edges may round apart.
    EXPECT_LE(differ, 12) << cases[i].what;
  }
}

// A scroll view clips its content; masked, the clip is drawn inside the
// mask's layer, and the frame's own clip comes back after it.
TEST_F(MaskTest, ScrollViewsClipWithAndWithoutAMask) {
  ScrollViewOptions o;
  o.width = o.height = 200;
  auto plain = newScrollView(nullptr, o, 300, 300);
  auto masked = newScrollView(nullptr, o, 700, 300);
  masked->setMask(disc);
  masked->maskScaleX = masked->maskScaleY = 2.5f;  // a disc of 200 across
  for (ScrollView* v : {plain.get(), masked.get()}) {
    auto r = newRect(&v->content(), 0, 0, 800, 800);  // far larger than the view
    r->setFillColor(1, 0, 0);
  }
  auto after = newRect(nullptr, 1100, 300, 100, 100);  // drawn after both: no clip left over
  after->setFillColor(0, 0, 1);
  ASSERT_TRUE(render());
  screenshot("scroll.png");
  EXPECT_EQ(pixelAt(300, 300), kRed);
  EXPECT_EQ(pixelAt(205, 205), kRed);  // the view's corner
  EXPECT_EQ(pixelAt(300, 410), kBlack);
  EXPECT_EQ(pixelAt(410, 300), kBlack);
  EXPECT_EQ(pixelAt(700, 300), kRed);
  EXPECT_EQ(pixelAt(700, 395), kRed);
  EXPECT_EQ(pixelAt(610, 210), kBlack);  // the view's corner, outside the disc
  EXPECT_EQ(pixelAt(700, 420), kBlack);
  EXPECT_EQ(pixelAt(1100, 300), kBlue);
  EXPECT_EQ(pixelAt(1140, 340), kBlue);
}

TEST_F(MaskTest, AMaskThatDoesNotLoadLeavesTheObjectUnmasked) {
  auto r = newRect(nullptr, 200, 200, 100, 100);
  r->setFillColor(1, 0, 0);
  EXPECT_FALSE(r->setMask("nowhere/mask.png"));
  EXPECT_EQ(r->mask(), nullptr);
  EXPECT_EQ(countLogs("[Display] - Error: mask not set: nowhere/mask.png"), 1);
  ASSERT_TRUE(render());
  EXPECT_EQ(pixelAt(240, 240), kRed);

  // Removing a mask shows the whole object again.
  r->setMask(disc);
  ASSERT_TRUE(render());
  EXPECT_EQ(pixelAt(240, 240), kBlack);
  r->setMask("");
  ASSERT_TRUE(render());
  EXPECT_EQ(pixelAt(240, 240), kRed);
}

TEST_F(MaskTest, MaskedHitTest) {
  const std::string gray45 = writeImage(tempDir() + "/g45.png", 100, 100, [](int, int) { return grey(115); });
  const std::string gray55 = writeImage(tempDir() + "/g55.png", 100, 100, [](int, int) { return grey(140); });
  struct Case {
    const char* what;
    const std::string* mask;
    float rotation, scale, maskX, maskY, maskScaleX, maskScaleY;
    float x, y;  // the touch, relative to the object's position
    bool hit;
  };
  const Case cases[] = {
      {"disc centre", &disc, 0, 1, 0, 0, 1, 1, 0, 0, true},
      {"disc rim inside", &disc, 0, 1, 0, 0, 1, 1, 37, 0, true},
      {"outside the disc", &disc, 0, 1, 0, 0, 1, 1, 43, 0, false},
      {"disc corner of the mask image", &disc, 0, 1, 0, 0, 1, 1, 45, 45, false},
      {"outside the mask image", &disc, 0, 1, 0, 0, 1, 1, 80, 0, false},
      {"mask moved", &disc, 0, 1, 50, 0, 1, 1, 80, 0, true},
      {"mask moved, old centre", &disc, 0, 1, 50, 0, 1, 1, -5, 0, false},
      {"mask moved down", &disc, 0, 1, 0, 30, 1, 1, 0, 65, true},
      {"mask scaled", &disc, 0, 1, 0, 0, 2, 2, 70, 0, true},
      {"mask squashed", &disc, 0, 1, 0, 0, 1, 0.5f, 0, 30, false},
      {"mask of zero scale", &disc, 0, 1, 0, 0, 0, 1, 0, 0, false},
      {"object scaled", &disc, 0, 2, 0, 0, 1, 1, 70, 0, true},
      {"object turned: mask offset turns too", &disc, 90, 1, 50, 0, 1, 1, 0, 50, true},
      {"object turned, unturned offset", &disc, 90, 1, 50, 0, 1, 1, 50, 0, false},
      {"light left half", &left, 0, 1, 0, 0, 1, 1, -20, 0, true},
      {"dark right half", &left, 0, 1, 0, 0, 1, 1, 20, 0, false},
      {"grey below the threshold", &gray45, 0, 1, 0, 0, 1, 1, 0, 0, false},
      {"grey above the threshold", &gray55, 0, 1, 0, 0, 1, 1, 0, 0, true},
      {"transparent counts as dark", &clearRight, 0, 1, 0, 0, 1, 1, 20, 0, false},
      {"opaque white", &clearRight, 0, 1, 0, 0, 1, 1, -20, 0, true},
  };
  // An invisible carrier that takes touches, as a touch area is made.
  auto area = newRect(nullptr, 300, 300, 200, 200);
  area->isVisible = false;
  area->isHitTestable = true;
  int taps = 0;
  area->addEventListener("tap", [&](Event&) {
    ++taps;
    return true;
  });
  for (const Case& c : cases) {
    area->rotation = c.rotation;
    area->xScale = area->yScale = c.scale;
    ASSERT_TRUE(area->setMask(*c.mask));
    area->maskX = c.maskX;
    area->maskY = c.maskY;
    area->maskScaleX = c.maskScaleX;
    area->maskScaleY = c.maskScaleY;
    const auto hits = runtime().input().objectsAt(300 + c.x, 300 + c.y);
    const bool hit = std::find(hits.begin(), hits.end(), area.get()) != hits.end();
    EXPECT_EQ(hit, c.hit) << c.what;
    const int before = taps;
    tap(300 + c.x, 300 + c.y);
    EXPECT_EQ(taps - before, c.hit ? 1 : 0) << c.what << " (tap)";
    advance(1000);  // no double taps
  }
}

TEST_F(MaskTest, AMaskedGroupsChildrenTakeTouchesOnlyInsideItsMask) {
  auto below = newRect(nullptr, 600, 300, 400, 400);
  auto group = newGroup();
  group->x = 600;
  group->y = 300;
  group->setMask(left);
  auto inner = newGroup(group.get());  // nested: the outer mask still decides
  auto child = newRect(inner.get(), 0, 0, 200, 200);
  std::vector<std::string> got;
  below->addEventListener("tap", [&](Event&) {
    got.push_back("below");
    return true;
  });
  child->addEventListener("tap", [&](Event&) {
    got.push_back("child");
    return true;
  });
  tap(600 - 20, 300);
  advance(1000);
  tap(600 + 20, 300);
  advance(1000);
  tap(600 - 80, 300);  // in the child, outside the mask image
  EXPECT_EQ(got, (std::vector<std::string>{"child", "below", "below"}));
}

}  // namespace
}  // namespace engine::test
