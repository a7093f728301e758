// The image, group, button, emitter and skeletal-animation items.
#include <gtest/gtest.h>

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/booksystem/sceneitems/buttonitem.h"
#include "core/booksystem/sceneitems/emitteritem.h"
#include "core/booksystem/sceneitems/groupitem.h"
#include "core/booksystem/sceneitems/imageitem.h"
#include "core/booksystem/sceneitems/spineobjectitem.h"
#include "engine/particles.h"
#include "engine/runtime.h"
#include "items_fixture.h"

namespace app::testing {
namespace {

// Collects the direct children of one type, in child order and without looking into nested groups.
// The pointers do not own anything and are good only while the group keeps those children.
template <class T>
std::vector<T*> childrenOf(const engine::Group& g) {
  std::vector<T*> out;
  for (const auto& c : g.children())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

// The length is compared first, because the subtraction would wrap around for a tail longer than
// the string. Tests compare only the end of a path since it begins with the temporary directory.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

using ImageItemTest = ItemsTest;

TEST_F(ImageItemTest, FileFromTextOrFileChild) {
  pngTemp("pics/a.png", 8, 6);
  pngTemp("pics/b.png", 8, 6);
  struct Case {
    const char* xml;
    const char* file;
    float w, h;
    engine::BlendMode blend;
  };
  // The second item gives no size and takes that of its picture, 8 by 6, while the first is
  // stretched to the size in its attributes.
  const Case cases[] = {
      {R"(<item type="image" width="30" height="20">a.png</item>)", "pics/a.png", 30, 20, engine::BlendMode::Normal},
      {R"(<item type="image" blend="add"><file>b.png</file></item>)", "pics/b.png", 8, 6, engine::BlendMode::Add},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto item = build<ImageItem>(parse(c.xml), "pics/");
    ASSERT_TRUE(item->pMainImage);
    EXPECT_TRUE(endsWith(item->pMainImage->source()->path, c.file));
    EXPECT_TRUE(item->pMainImage->source()->valid());
    EXPECT_EQ(item->pMainImage->width(), c.w);
    EXPECT_EQ(item->pMainImage->height(), c.h);
    EXPECT_EQ(item->pMainImage->blendMode, c.blend);
  }
}

// A picture that cannot be found costs only a log line: the image object is still there with the
// size from the element, so code using it needs no special case.
TEST_F(ImageItemTest, MissingFileIsLoggedAndTheItemBuilds) {
  auto item = build<ImageItem>(parse(R"(<item type="image" width="30" height="20">none.png</item>)"), "pics/");
  EXPECT_TRUE(logged("[Image Item] - Error: Image not found: pics/none.png"));
  ASSERT_TRUE(group);
  ASSERT_TRUE(item->pMainImage);
  EXPECT_EQ(item->pMainImage->width(), 30);
}

TEST_F(ImageItemTest, DestroyRemovesImageAndGroup) {
  pngTemp("a.png");
  auto item = build<ImageItem>(parse(R"(<item type="image">a.png</item>)"));
  // This reference does not keep the image alive; it turns false once destroy has let the image
  // go.
  engine::Ref<engine::Image> image = item->pMainImage;
  item->destroy();
  EXPECT_FALSE(image);
  EXPECT_TRUE(group->isRemoved());
}

TEST_F(ImageItemTest, FactoriesMakeEachTypeUnbuilt) {
  struct Case {
    SceneItemPtr (*factory)();
    const char* type;
  };
  const Case cases[] = {{newImageItem, "image"},           {newGroupItem, "group"},
                        {newButtonItem, "button"},         {newElasticButtonItem, "elasticbutton"},
                        {newEmitterItem, "emitter"},       {newSpeechButtonItem, "speechbutton"},
                        {newSpineObjectItem, "spineobject"}};
  // The type name is set on construction, before any build, while the display group stays empty
  // until build is called.
  for (const Case& c : cases) {
    SceneItemPtr item = c.factory();
    ASSERT_TRUE(item) << c.type;
    EXPECT_EQ(item->pType, c.type);
    EXPECT_FALSE(item->pDisplayGroup);
  }
}

using GroupItemTest = ItemsTest;

// The child's centre for anchor (0, 0) at (100, 100): the frame's corner
// with a frame, the child's own corner without.
TEST_F(GroupItemTest, FrameGivesTheGroupItsBox) {
  pngTemp("a.png");
  struct Case {
    const char* attrs;
    float centreX, centreY;
    bool framed;
  };
  // A 400 by 300 frame with its corner at (100, 100) has its centre at (300, 250), where the child
  // sits. Without a frame the 50 by 50 child is the whole box, and its centre is at 100 + 25 =
  // 125. A width without a height makes no frame.
  const Case cases[] = {
      {R"(width="400" height="300")", 300, 250, true},
      {R"(width="400")", 125, 125, false},
      {"", 125, 125, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto item = build<GroupItem>(parse(std::string("<item type=\"group\" ") + c.attrs + "/>"));
    ImageItem child;
    auto childGroup = child.build("child", parse(R"(<item type="image" width="50" height="50">a.png</item>)"), "",
                                  engine::Dir::Temporary, item.get());
    // The child is added twice: its group to the display tree, which decides the box, and the item
    // itself to the parent's list of children.
    group->insert(childGroup);
    item->pChildren.push_back(&child);
    group->anchorX = group->anchorY = 0;
    group->x = group->y = 100;
    engine::Bounds b = child.pMainImage->contentBounds();
    EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, c.centreX);
    EXPECT_FLOAT_EQ((b.yMin + b.yMax) / 2, c.centreY);
    auto* frame = group->findByName("frame");
    EXPECT_EQ(frame != nullptr, c.framed);
    // Only the first case has a frame. It is there for its size alone and must not be seen.
    if (frame) {
      EXPECT_FALSE(frame->isVisible);
    }
  }
}

using ButtonItemTest = ItemsTest;

TEST_F(ButtonItemTest, ImagesComeFromTheGivenPathAndTheLabelFromItsElement) {
  pngTemp("given/up.png");
  pngTemp("given/down.png");
  auto item = build<ButtonItem>(parse(R"(
    <item type="button" id="ok" path="own/" width="120" height="40">
      <btnimage>up.png</btnimage>
      <btnimageover>down.png</btnimageover>
      <btnlabel fontsize="20" color="#ff0000"><translation lang="en">Go</translation></btnlabel>
    </item>)"),
                                "given/");
  // The item's own path is recorded as its resource path, yet the button's two pictures are read
  // from the path given to build. Files exist only under given/, so a lookup in own/ would fail
  // the checks below.
  EXPECT_EQ(item->pResourcePath, "own/");
  ASSERT_TRUE(item->pMainObj);
  engine::PushButton& button = *item->pMainObj;
  EXPECT_EQ(button.id(), "ok");
  EXPECT_EQ(button.width(), 120);
  EXPECT_EQ(button.height(), 40);
  EXPECT_EQ(button.x, 0);
  EXPECT_EQ(button.label(), "Go");
  // The order of the images matters: the normal one is first, the one for the pressed state
  // second.
  auto images = childrenOf<engine::Image>(button);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_TRUE(endsWith(images[0]->source()->path, "given/up.png"));
  EXPECT_TRUE(endsWith(images[1]->source()->path, "given/down.png"));
  EXPECT_TRUE(images[0]->source()->valid());
  auto texts = childrenOf<engine::Text>(button);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->options().fontSize, 20);
  EXPECT_EQ(texts[0]->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_FALSE(logged("Error"));
}

TEST_F(ButtonItemTest, LabelAloneWithDefaultsAndNoSize) {
  auto item = build<ButtonItem>(parse(R"(<item type="button" id="b"><btnlabel>plain</btnlabel></item>)"));
  // A missing size is reported but does not stop the build; the button still exists and carries
  // its label.
  EXPECT_TRUE(logged("[Button Item] - Error: width and height are required"));
  ASSERT_TRUE(item->pMainObj);
  EXPECT_TRUE(childrenOf<engine::Image>(*item->pMainObj).empty());
  auto texts = childrenOf<engine::Text>(*item->pMainObj);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text(), "");  // no translation: no text
  // Without attributes the label falls back to size 12 and opaque white.
  EXPECT_EQ(texts[0]->options().fontSize, 12);
  EXPECT_EQ(texts[0]->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(ButtonItemTest, SetEnabledAndSetLabel) {
  auto item = build<ButtonItem>(parse(R"(<item type="button" width="10" height="10"/>)"));
  EXPECT_TRUE(item->pEnabled);
  // The item's own flag and the engine button change together, so either can be asked.
  item->setEnabled(false);
  EXPECT_FALSE(item->pEnabled);
  EXPECT_FALSE(item->pMainObj->isEnabled());
  item->setLabel("new");
  EXPECT_EQ(item->pMainObj->label(), "new");
  item->destroy();
  EXPECT_TRUE(group->isRemoved());
  // After destroy there is no button to pass these on to; the calls must simply return.
  item->setEnabled(true);  // nothing left to change
  item->setLabel("x");
}

using EmitterItemTest = ItemsTest;

TEST_F(EmitterItemTest, TextureFromTheParameterFilesFolder) {
  struct Case {
    const char* texture;
    const char* expected;  // under the temporary directory
  };
  // A bare file name is looked up next to the parameter file, here in fx/. A name that has a
  // folder is taken from the base directory instead.
  const Case cases[] = {
      {"dot.png", "fx/dot.png"},
      {"other/dot.png", "other/dot.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    // Each case overwrites the same parameter file, so it has to be written before the item that
    // reads it is built.
    writeTemp("fx/puff.json", std::string(R"({"maxParticles": 5, "textureFileName": ")") + c.texture + "\"}");
    auto item = build<EmitterItem>(parse(R"(<item type="emitter"><file>puff</file></item>)"), "fx/");
    ASSERT_TRUE(item->pEmitter);
    EXPECT_EQ(item->pEmitter->config().texture, (temp(c.expected)).lexically_normal().string());
    EXPECT_EQ(item->pEmitter->config().maxParticles, 5);
  }
}

TEST_F(EmitterItemTest, ParametersFromTheResourceDirectory) {
  auto item = build<EmitterItem>(parse(R"(<item type="emitter">stars</item>)"), "resource/particles/",
                                 engine::Dir::Resource);
  ASSERT_TRUE(item->pEmitter);
  // For the resource directory the texture path stays relative, where the temporary directory
  // above gives a full path.
  EXPECT_EQ(item->pEmitter->config().texture, "resource/particles/star.png");
}

TEST_F(EmitterItemTest, StartStopPause) {
  writeTemp("p.json", R"({"maxParticles": 5})");
  auto item = build<EmitterItem>(parse(R"(<item type="emitter">p</item>)"));
  ASSERT_TRUE(item->pEmitter);
  // The emitter plays as soon as it is built, without a call to start it.
  EXPECT_EQ(item->pEmitter->state(), engine::Emitter::State::Playing);
  EXPECT_TRUE(item->stopEmitter());
  EXPECT_EQ(item->pEmitter->state(), engine::Emitter::State::Stopped);
  EXPECT_TRUE(item->startEmitter());
  EXPECT_EQ(item->pEmitter->state(), engine::Emitter::State::Playing);
  EXPECT_TRUE(item->pauseEmitter());
  EXPECT_EQ(item->pEmitter->state(), engine::Emitter::State::Paused);
  // A second reference that does not own the emitter, to see that destroy really releases it.
  engine::Ref<engine::Emitter> emitter = item->pEmitter;
  item->destroy();
  EXPECT_FALSE(emitter);
  EXPECT_TRUE(group->isRemoved());
  EXPECT_TRUE(item->startEmitter());  // no emitter: nothing happens
}

// Without parameters there is no emitter, but the group is still made, so the item can be placed
// like others. Its calls report success and do nothing.
TEST_F(EmitterItemTest, MissingParameterFileLeavesAnEmptyItem) {
  auto item = build<EmitterItem>(parse(R"(<item type="emitter">nothing</item>)"), "fx/");
  EXPECT_TRUE(logged("[Emitter Item] - Error: No particle parameters in fx/nothing.json"));
  ASSERT_TRUE(group);
  EXPECT_FALSE(item->pEmitter);
  EXPECT_TRUE(item->stopEmitter());
}

using SpineObjectItemTest = ItemsTest;

// The pair from idle to ok is listed twice on purpose: the later duration, 0.4, has to replace the
// 0.2.
constexpr const char* kNubaXml = R"(
  <item type="spineobject" skeletonfile="nuba.json" imagespath="">
    <mixes>
      <mix from="idle" to="ok" duration="0.2"/>
      <mix from="ok" to="idle" duration="0.1"/>
      <mix from="idle" to="ok" duration="0.4"/>
    </mixes>
  </item>)";

TEST_F(SpineObjectItemTest, BuildsTheSkeletonWithItsMixes) {
  auto item = build<SpineObjectItem>(parse(kNubaXml), "resource/common/characters/", engine::Dir::Resource);
  ASSERT_TRUE(group);
  ASSERT_TRUE(item->pSpineObject);
  // The item adds no group of its own around the skeleton: the spine object itself is the display
  // group and goes straight into the stage.
  EXPECT_TRUE(item->pDisplayGroup.is(item->pSpineObject.get()));
  EXPECT_EQ(group->parent(), &stage());
  SpineObject& spine = *item->pSpineObject;
  EXPECT_EQ(spine.getCurrentAnimation(0), "idle");
  const auto& data = spine.getSkeleton().data();
  auto& mixes = spine.view()->stateData();
  // Mixes depend on direction, so idle to ok and ok to idle hold different times.
  EXPECT_FLOAT_EQ(mixes.mix(data.findAnimation("idle"), data.findAnimation("ok")), 0.4f);
  EXPECT_FLOAT_EQ(mixes.mix(data.findAnimation("ok"), data.findAnimation("idle")), 0.1f);
}

TEST_F(SpineObjectItemTest, SetAndQueueAnimationsOnTrackZero) {
  auto item = build<SpineObjectItem>(parse(kNubaXml), "resource/common/characters/", engine::Dir::Resource);
  ASSERT_TRUE(item->pSpineObject);
  SpineObject& spine = *item->pSpineObject;
  EXPECT_TRUE(item->setAnimation("ok", false));
  EXPECT_EQ(spine.getCurrentAnimation(0), "ok");
  // Queued behind the running animation, which was set without looping and therefore ends. A delay
  // of 0 means the next one follows when it does.
  EXPECT_TRUE(item->addAnimation("wrong", true, 0));
  // The duration is in seconds and the clock in milliseconds; the extra 200 ms carry it past the
  // change. Reading the value requires that the skeleton has this animation.
  advance((*spine.getAnimationDuration("ok")) * 1000 + 200);
  EXPECT_EQ(spine.getCurrentAnimation(0), "wrong");
}

TEST_F(SpineObjectItemTest, MissingSkeletonYieldsNothing) {
  auto item = build<SpineObjectItem>(parse(R"(<item type="spineobject" skeletonfile="none.json" imagespath=""/>)"),
                                     "resource/common/characters/", engine::Dir::Resource);
  // Build returns no group here, unlike for a missing picture or missing emitter parameters, so a
  // caller has to check before inserting it.
  EXPECT_FALSE(group);
  EXPECT_FALSE(item->pDisplayGroup);
  EXPECT_TRUE(logged("none.json"));
  EXPECT_TRUE(item->setAnimation("idle", true));  // nothing to animate
  item->destroy();
}

TEST_F(SpineObjectItemTest, DestroyRemovesTheObjectItself) {
  auto item = build<SpineObjectItem>(parse(kNubaXml), "resource/common/characters/", engine::Dir::Resource);
  ASSERT_TRUE(item->pSpineObject);
  auto holder = engine::makeGroup();
  stage().insert(holder);
  // Inserting it here takes it out of the stage. Destroy must then remove it from its present
  // parent and leave that parent alone.
  holder->insert(group);  // as a layer would
  item->destroy();
  EXPECT_TRUE(group->isRemoved());
  EXPECT_FALSE(holder->isRemoved());
  EXPECT_EQ(holder->numChildren(), 0);
  // Lets frames run after the removal, so that an update still reaching for the destroyed object
  // would show up here.
  advance(100);
}

}  // namespace
}  // namespace app::testing
