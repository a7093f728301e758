/*
 * Checks how a layer turns its XML element into a flat list of items and a tree of display groups,
 * and what it does with them until destroy. The build helper parses a snippet and builds a fresh
 * layer from it; test item classes record their builds and destroys in a shared journal, which the
 * tests compare with the layer's list and the actions manager. Screen size, language and the
 * wide-screen correction are global state and must be set before the build that depends on them.
 * Further tests cover transition presets, parallax steps, the load event, building from a file and
 * the real group and image items.
 */
#include "core/booksystem/scenelayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/core_fixture.h"
#include "core/booksystem/actionsmanager.h"
#include "core/booksystem/itemattributes.h"
#include "core/booksystem/sceneitems/groupitem.h"
#include "core/booksystem/sceneitems/imageitem.h"
#include "core/config.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "fake_items.h"

namespace app {
namespace {

using testing::fakeJournal;

// Holds a single layer at a time, together with the parsed document and the test item classes it
// depends on. Pointers got from a layer are good until the next build or the teardown.
class SceneLayerTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    gConfig = std::make_unique<Config>();
    gConfig->pLanguage = "en";
    classes = std::make_unique<testing::FakeItemClasses>();
  }
  void TearDown() override {
    // The layer goes first, while the item classes and the base fixture's runtime still exist.
    layer.reset();
    classes.reset();
    CoreFixture::TearDown();
  }

  // A fresh layer built from the text of a `layer` element.
  engine::Group* build(const std::string& xml, ActionsManager* manager = nullptr) {
    // The old layer has to go before its document is replaced, because items keep pointers to
    // their XML elements. For the same reason the document is a member and not a local of this
    // method.
    layer.reset();
    document = XmlParser().ParseXmlText(xml);
    layer = std::make_unique<SceneLayer>();
    return layer->build(*document->child("layer"), "scene1", manager, "resource/test/");
  }
  // Gives nullptr both for an unknown id and for an item that has no display group.
  engine::Group* group(const std::string& id) const {
    auto found = layer->getItemById(id);
    return found ? found->item->pDisplayGroup.get() : nullptr;
  }
  std::vector<std::string> itemIds() const {
    std::vector<std::string> ids;
    for (const auto& item : layer->pItems) ids.push_back(item->pId);
    return ids;
  }

  // Members are destroyed in reverse order, so the layer would go before the document and the
  // classes even without the teardown.
  std::unique_ptr<testing::FakeItemClasses> classes;
  std::unique_ptr<XmlElement> document;
  std::unique_ptr<SceneLayer> layer;
};

TEST_F(SceneLayerTest, BuildsItemsInDocumentOrderIntoThePlacedLayerGroup) {
  runtime->setWindowSize(1334, 750);
  // The expected place follows from a design area of 1332 x 960: (1334 - 1332) / 2 = 1 and (750 -
  // 960) / 2 = -105. The real position starts out equal to the group's.
  engine::Group* g = build(R"(<layer id="back" deep="0.5">
      <item type="test.box" id="a" left="100" top="200"/>
      <item type="test.box" id="b" left="300" top="400"/>
    </layer>)");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g, layer->pDisplayGroup.get());
  EXPECT_EQ(layer->pId, "back");
  EXPECT_EQ(layer->pSceneId, "scene1");
  EXPECT_EQ(layer->pResourcesPath, "resource/test/");
  EXPECT_EQ(layer->pResourcesBasePath, engine::Dir::Resource);
  ASSERT_TRUE(layer->pDeep.has_value());
  EXPECT_DOUBLE_EQ(*layer->pDeep, 0.5);
  // The design area centred in the 1334 x 750 content area.
  EXPECT_FLOAT_EQ(g->x, 1);
  EXPECT_FLOAT_EQ(g->y, -105);
  EXPECT_FLOAT_EQ(layer->pRealXPosition, 1);
  EXPECT_FLOAT_EQ(layer->pRealYPosition, -105);

  ASSERT_EQ(g->numChildren(), 2);
  EXPECT_EQ(g->child(0), group("a"));
  EXPECT_EQ(g->child(1), group("b"));
  EXPECT_EQ(itemIds(), (std::vector<std::string>{"a", "b"}));
  // Every build got the layer's path and directory, and no parent.
  ASSERT_EQ(fakeJournal().builds.size(), 2u);
  for (const auto& b : fakeJournal().builds) {
    EXPECT_EQ(b.resourcePath, "resource/test/");
    EXPECT_EQ(b.baseDir, engine::Dir::Resource);
    EXPECT_EQ(b.parent, nullptr);
  }

  // Here the content area is 1280 x 960, so the wider design area sticks out on both sides: (1280
  // - 1332) / 2 = -26, and the heights match.
  runtime->setWindowSize(1024, 768);
  g = build(R"(<layer><item type="test.box" id="a"/></layer>)");
  EXPECT_FLOAT_EQ(g->x, -26);
  EXPECT_FLOAT_EQ(g->y, 0);
  EXPECT_FALSE(layer->pDeep.has_value());
}

// An edge attribute names a place on the screen, but the item's position is relative to the layer,
// so the layer's own offset is taken off again. At 1024 x 768 the layer stands at x -26: the left
// case gives 20 + 26 = 46, the right case 1280 - 20 + 26 = 1286. At 1624 x 750 it stands at 146,
// so the right case gives 1624 - 146 - 20 - 146 = 1312. With the layer at y -105, the bottom case
// gives 750 - 20 + 105 = 835.
TEST_F(SceneLayerTest, DeviceEdgesOnTheThreeScreenShapes) {
  struct Case {
    int windowW, windowH;
    const char* attributes;
    float left, top;
  };
  const Case cases[] = {
      // 4:3, content 1280 x 960, no bars: 20 from the screen's left edge.
      {1024, 768, R"(fromdeviceleft="20" top="0")", 46, 0},
      {1024, 768, R"(fromdeviceright="20" top="0")", 1286, 0},
      // Content 1624 x 750, side bars of 146: 20 from the bars' inner edges.
      {1624, 750, R"(fromdeviceleft="20" top="0")", 20, 0},
      {1624, 750, R"(fromdeviceright="20" top="0")", 1312, 0},
      {1624, 750, R"(left="5" fromdevicetop="0")", 5, 105},
      // 1334 x 750: 20 below the visible top, 20 above the visible bottom.
      {1334, 750, R"(left="0" fromdevicetop="20")", 0, 125},
      {1334, 750, R"(left="0" fromdevicebottom="20")", 0, 835},
      // Bottom wins over top, right over left, whatever the order written.
      {1334, 750, R"(fromdevicebottom="20" fromdevicetop="20" fromdeviceright="0" fromdeviceleft="0")", 1332, 835},
      // Not a number: the plain position stands.
      {1334, 750, R"(left="7" top="8" fromdeviceleft="x" fromdevicetop="")", 7, 8},
      // Without left and top: minus half the content area.
      {1334, 750, "", -667, -375},
      {1624, 750, "", -812, -375},
  };
  for (const Case& c : cases) {
    runtime->setWindowSize(c.windowW, c.windowH);
    // The correction depends on the content width, so it is worked out after the window change and
    // before the build.
    gWideScreenCorrection = wideScreenCorrectionFor(runtime->content().width);
    // The same attributes go to an item directly in the layer and to a child of a group at (0, 0),
    // so both can be held against one pair of numbers.
    build(std::string(R"(<layer><item type="test.box" id="a" )") + c.attributes +
          R"(/><item type="group" id="g" left="0" top="0"><item type="test.box" id="child" )" + c.attributes +
          "/></item></layer>");
    ASSERT_NE(group("a"), nullptr);
    EXPECT_FLOAT_EQ(group("a")->x, c.left) << c.windowW << " " << c.attributes;
    EXPECT_FLOAT_EQ(group("a")->y, c.top) << c.windowW << " " << c.attributes;
    // A child of a group item gets the same numbers, in the group's coordinates.
    ASSERT_NE(group("child"), nullptr);
    EXPECT_EQ(group("child")->parent(), group("g"));
    EXPECT_FLOAT_EQ(group("child")->x, c.left) << c.attributes;
    EXPECT_FLOAT_EQ(group("child")->y, c.top) << c.attributes;
  }

  // On the screen: the anchor point lies 20 units right of the left bar.
  runtime->setWindowSize(1624, 750);
  gWideScreenCorrection = wideScreenCorrectionFor(runtime->content().width);
  ASSERT_FLOAT_EQ(gWideScreenCorrection, 146);
  build(R"(<layer><item type="test.box" id="a" fromdeviceleft="20" fromdevicetop="20"/></layer>)");
  // The layer does not put its group on the stage itself. Once there, the bounds include the
  // layer's offset and can be compared with screen positions.
  runtime->stage().insert(layer->pDisplayGroup.lock());
  engine::Bounds box = group("a")->contentBounds();
  // The anchor is in the middle by default, so the centre of the box is the item's position.
  EXPECT_FLOAT_EQ((box.xMin + box.xMax) / 2, 146 + 20);
  EXPECT_FLOAT_EQ((box.yMin + box.yMax) / 2, 20);
}

TEST_F(SceneLayerTest, LanguageFiltersComparePiecesAsWritten) {
  struct Case {
    const char* language;
    const char* filters;
    bool built;
  };
  // The list is split at commas and nothing is trimmed: "en, es" holds "en" and " es", and the
  // second never equals "es". With both filters present an item has to pass both, so a language
  // that is included and also excluded is left out. An empty exclude list excludes nothing.
  const Case cases[] = {
      {"es", R"(excludeinlanguages="en,es")", false},
      {"es", R"(excludeinlanguages="en, es")", true},  // the piece is " es"
      {"en", R"(excludeinlanguages="en, es")", false},
      {"fr", R"(excludeinlanguages="en,es")", true},
      {"es", R"(includeinlanguages="en,es")", true},
      {"es", R"(includeinlanguages="en, es")", false},
      {"fr", R"(includeinlanguages="en,es")", false},
      {"es", R"(includeinlanguages="es,fr" excludeinlanguages="fr")", true},
      {"es", R"(includeinlanguages="es,fr" excludeinlanguages="es")", false},
      {"fr", R"(includeinlanguages="es" excludeinlanguages="de")", false},
      {"es", R"(excludeinlanguages="")", true},
  };
  for (const Case& c : cases) {
    gConfig->pLanguage = c.language;
    // The journal is shared, so builds from the previous row would spoil the count below.
    fakeJournal() = {};
    ActionsManager manager;
    // The longer raw string delimiter is needed because the action text contains a bracket
    // followed by a quote, which would end a plain raw string.
    build(std::string(R"~(<layer><item type="test.box" id="x" actions="tap:(hide)" )~") + c.filters + "/></layer>",
          &manager);
    EXPECT_EQ(layer->pItems.size(), c.built ? 1u : 0u) << c.language << " " << c.filters;
    EXPECT_EQ(layer->pDisplayGroup->numChildren(), c.built ? 1 : 0) << c.filters;
    EXPECT_EQ(manager.pItems.size(), c.built ? 1u : 0u) << c.filters;
    // Left out means never made.
    EXPECT_EQ(fakeJournal().builds.size(), c.built ? 1u : 0u) << c.filters;
  }
}

TEST_F(SceneLayerTest, CommonAttributesOverwriteWhatTheBuildSet) {
  struct Visible {
    const char* attribute;
    bool shown;
  };
  // The value is compared as a number with 1, which is why "1.0" and " 1" show the item while "2"
  // and "true" hide it. A missing attribute shows the item, but one that is present and empty
  // hides it.
  const Visible visibles[] = {
      {R"(visible="0")", false}, {R"(visible="2")", false},  {R"(visible="true")", false},
      {R"(visible="")", false},  {R"(visible="1")", true},   {R"(visible="1.0")", true},
      {R"(visible=" 1")", true}, {"", true},
  };
  for (const Visible& v : visibles) {
    build(std::string(R"(<layer><item type="test.box" id="a" )") + v.attribute + "/></layer>");
    EXPECT_EQ(group("a")->isVisible, v.shown) << v.attribute;
  }

  struct Blend {
    const char* attribute;
    engine::BlendMode mode;
  };
  // An unknown mode falls back to normal, as does a missing attribute.
  const Blend blends[] = {
      {R"(blend="add")", engine::BlendMode::Add},       {R"(blend="multiply")", engine::BlendMode::Multiply},
      {R"(blend="screen")", engine::BlendMode::Screen}, {R"(blend="normal")", engine::BlendMode::Normal},
      {R"(blend="glow")", engine::BlendMode::Normal},   {"", engine::BlendMode::Normal},
  };
  for (const Blend& b : blends) {
    build(std::string(R"(<layer><item type="test.box" id="a" )") + b.attribute + "/></layer>");
    EXPECT_EQ(group("a")->blendMode, b.mode) << b.attribute;
  }

  // The fake's build scaled, turned and faded its group; absent attributes
  // bring the defaults back.
  build(R"(<layer><item type="test.box" id="a" left="1" top="2"/>
      <item type="test.box" id="b" left="3" top="4" anchorx="0" anchory="1" xscale="0.5" yscale="-1"
            rotation="90" alpha="0.7"/></layer>)");
  engine::Group* a = group("a");
  EXPECT_FLOAT_EQ(a->anchorX, 0.5f);
  EXPECT_FLOAT_EQ(a->anchorY, 0.5f);
  EXPECT_FLOAT_EQ(a->xScale, 1);
  EXPECT_FLOAT_EQ(a->yScale, 1);
  EXPECT_FLOAT_EQ(a->rotation, 0);
  EXPECT_FLOAT_EQ(a->alpha, 1);
  engine::Group* b = group("b");
  EXPECT_FLOAT_EQ(b->x, 3);
  EXPECT_FLOAT_EQ(b->y, 4);
  EXPECT_FLOAT_EQ(b->anchorX, 0);
  EXPECT_FLOAT_EQ(b->anchorY, 1);
  EXPECT_FLOAT_EQ(b->xScale, 0.5f);
  // A negative scale is passed on unchanged and mirrors the item.
  EXPECT_FLOAT_EQ(b->yScale, -1);
  EXPECT_FLOAT_EQ(b->rotation, 90);
  EXPECT_FLOAT_EQ(b->alpha, 0.7f);
}

TEST_F(SceneLayerTest, GroupChildrenAndTheOrderOfRegistration) {
  // The manager is declared before the build and filled during it.
  ActionsManager manager;
  build(R"~(<layer>
      <item type="test.box" id="a"/>
      <item type="group" id="g" actions="tap:(hide,[g])">
        <item type="test.box" id="c1" actions="tap:(show,[a])"/>
        <item type="test.nothing" id="dropped"/>
        <item type="test.box" id="c2" excludeinlanguages="en"/>
        <item type="test.box" id="c3"/>
      </item>
      <item type="test.box" id="b" actions="tap:(show,[b])"/>
    </layer>)~",
        &manager);
  // The layer's list: a group before its children; the manager's: the
  // children before their group.
  EXPECT_EQ(itemIds(), (std::vector<std::string>{"a", "g", "c1", "dropped", "c3", "b"}));
  std::vector<std::string> registered;
  for (const ActionTarget* t : manager.pItems) registered.push_back(t->pId);
  // The item "dropped" is in the layer's list but not here, as it has no display group to act on.
  // The excluded c2 is in neither. Items without actions, such as a and c3, are registered all the
  // same.
  EXPECT_EQ(registered, (std::vector<std::string>{"a", "c1", "c3", "g", "b"}));
  std::vector<std::string> sources;
  // Action records exist just for the items that carry actions. They follow the registration
  // order, so c1 comes before the group that holds it.
  for (const ActionRecord& r : manager.pActions) sources.push_back(r.source ? r.source->pId : "?");
  EXPECT_EQ(sources, (std::vector<std::string>{"c1", "g", "b"}));

  // Children are built with the group item as parent, into its group.
  SceneItem* g = layer->getItemById("g")->item;
  for (const auto& b : fakeJournal().builds) {
    if (b.id == "c1" || b.id == "c3" || b.id == "dropped") {
      EXPECT_EQ(b.parent, g) << b.id;
    } else {
      EXPECT_EQ(b.parent, nullptr) << b.id;
    }
  }
  // The box that the test group makes for itself takes child index 0, so the nested items start at
  // 1.
  ASSERT_EQ(group("g")->numChildren(), 3);  // its own box, c1, c3
  EXPECT_EQ(group("g")->child(1), group("c1"));
  EXPECT_EQ(group("g")->child(2), group("c3"));
  EXPECT_EQ(layer->pDisplayGroup->numChildren(), 3);

  // Found by id with its 1-based place; the item without a group stays.
  auto dropped = layer->getItemById("dropped");
  ASSERT_TRUE(dropped);
  // Counting from 1 through a, g, c1, dropped gives 4. The excluded c2 takes no place, so c3
  // follows at 5.
  EXPECT_EQ(dropped->index, 4);
  EXPECT_EQ(dropped->item->pDisplayGroup.get(), nullptr);
  EXPECT_EQ(layer->getItemById("c3")->index, 5);
  EXPECT_FALSE(layer->getItemById("c2"));
  // Ids are matched exactly: case counts and a trailing space is not trimmed.
  EXPECT_FALSE(layer->getItemById("C1"));
  EXPECT_FALSE(layer->getItemById("c1 "));
}

TEST_F(SceneLayerTest, WithoutActionsManagerNothingIsRegistered) {
  // The actions attribute is simply passed over when there is no manager, and the item is still
  // made.
  build(R"~(<layer><item type="test.box" id="a" actions="tap:(hide)"/></layer>)~");
  EXPECT_EQ(layer->pActionsManager, nullptr);
  EXPECT_EQ(layer->pItems.size(), 1u);
}

TEST_F(SceneLayerTest, GetItemByIdReturnsTheFirstMade) {
  build(R"(<layer><item type="test.box" id="twin" left="1"/><item type="test.box" id="twin" left="2"/>
           <item type="test.box"/></layer>)");
  auto found = layer->getItemById("twin");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->index, 1);
  // The two twins differ in their left value, so x 1 identifies the first.
  EXPECT_FLOAT_EQ(found->item->pDisplayGroup->x, 1);
  EXPECT_EQ(layer->getItem<testing::FakeBoxItem>("twin"), found->item);
  // A typed lookup checks the class of the item it finds. The id exists here, but the wrong type
  // gives nullptr.
  EXPECT_EQ(layer->getItem<testing::FakeNothingItem>("twin"), nullptr);
  EXPECT_EQ(layer->getItemById("")->index, 3);  // an item without id has the id ""
  EXPECT_FALSE(layer->getItemById("none"));
}

TEST_F(SceneLayerTest, ItemsNestedTooDeepAreLeftOutAndTheRestIsBuilt) {
  classes = std::make_unique<testing::FakeItemClasses>(false);  // real group items
  // The nesting is far beyond the limit, so a build that followed it by recursion without stopping
  // would risk the call stack.
  build("<layer>" + testing::nestedGroups(20000, R"(<item type="test.box" id="deepest"/>)") +
        R"(<item type="test.box" id="after"/></layer>)");
  // The outermost group and the 256 it holds are built, nothing deeper.
  ASSERT_EQ(layer->pItems.size(), static_cast<size_t>(kMaxItemDepth) + 2);
  EXPECT_EQ(layer->pItems[kMaxItemDepth]->pId, "g" + std::to_string(kMaxItemDepth));
  EXPECT_EQ(layer->pItems.back()->pId, "after");
  EXPECT_FALSE(layer->getItemById("deepest"));
  int tooDeep = 0;
  // Adds 1 for a matching line and 0 otherwise. A single message is expected although thousands of
  // groups lie deeper, since nothing below the first refused group is visited.
  for (const auto& l : lines) tooDeep += l.find("nested deeper than 256") != std::string::npos;
  EXPECT_EQ(tooDeep, 1);
  EXPECT_TRUE(logged("[Scene Layer] - Error: Items nested deeper than 256 are not built (item \"g257\")"));
  layer->destroy();
}

TEST_F(SceneLayerTest, BadItemsAreLoggedAndPassedOver) {
  build(R"(<layer>
      <item id="notype"/>
      <item type="nosuchtype" id="unknown"/>
      <item type="game" id="nomodule"/>
      <item type="game" gamemodule="arcade.nosuchgame" id="nogame"/>
      <item type="game" gamemodule="arcade.test" id="game"/>
      <item type="test.box" id="ok"/>
      <item type="direction.pipes" id="moduleastype"/>
      <item type="game" gamemodule="image" id="typeasmodule"/>
    </layer>)");
  // Of the eight items two are made; the other six leave one error line apiece and do not stop
  // those after them.
  EXPECT_EQ(itemIds(), (std::vector<std::string>{"game", "ok"}));
  EXPECT_EQ(layer->pDisplayGroup->numChildren(), 2);
  int errors = 0;
  // Searching backwards from position 0 can match at the start alone, so this counts the lines
  // that begin with the prefix.
  for (const auto& l : lines) errors += l.rfind("[Scene Layer] - Error: ", 0) == 0;
  EXPECT_EQ(errors, 6);
  EXPECT_TRUE(logged("notype"));
  EXPECT_TRUE(logged("nosuchtype"));
  EXPECT_TRUE(logged("nomodule"));
  EXPECT_TRUE(logged("arcade.nosuchgame"));
  // A game module is no item type, and an item type no game module.
  EXPECT_TRUE(logged("[Scene Layer] - Error: Unknown item class: \"direction.pipes\" (item \"moduleastype\")"));
  EXPECT_TRUE(logged("[Scene Layer] - Error: Unknown game module: \"image\" (item \"typeasmodule\")"));
}

// A preset's numbers are optional values, so a missing attribute stays unset instead of becoming
// 0. A tween can then tell "leave alone" from "move to 0".
TEST_F(SceneLayerTest, CreateTransitionReadsOnlyWhatIsGiven) {
  auto doc = XmlParser().ParseXmlText(
      R"(<t><transition id="in" x="10" y="-20.5" xscale="2" yscale="3" rotation="45" alpha="0.5" time="300"
            delay="100" transition="easeOutBack"/><transition id="bare"/></t>)");
  auto all = doc->child("t")->children("transition");
  TransitionPreset p = SceneLayer::createTransition(*all[0]);
  EXPECT_EQ(p.x, 10.f);
  EXPECT_EQ(p.y, -20.5f);
  EXPECT_EQ(p.xScale, 2.f);
  EXPECT_EQ(p.yScale, 3.f);
  EXPECT_EQ(p.rotation, 45.f);
  EXPECT_EQ(p.alpha, 0.5f);
  EXPECT_EQ(p.time, 300.0);
  EXPECT_EQ(p.delay, 100.0);
  // Easings are plain function pointers, so a comparison of addresses is enough.
  EXPECT_EQ(p.easing, &engine::easing::outBack);
  TransitionPreset bare = SceneLayer::createTransition(*all[1]);
  // These conditions ask whether a value is present, not whether it is nonzero.
  EXPECT_FALSE(bare.x || bare.y || bare.xScale || bare.yScale || bare.rotation || bare.alpha);
  EXPECT_FALSE(bare.time || bare.delay);
  EXPECT_EQ(bare.easing, nullptr);
}

TEST_F(SceneLayerTest, TheSixteenEasingNames) {
  using namespace engine::easing;
  struct Case {
    const char* name;
    engine::EasingFn curve;
  };
  // The names put "ease" before the direction and the curve, and a name without a curve means the
  // quadratic one: easeIn gives inQuad, easeOutBack gives outBack. The match is exact, so the
  // engine's own name outQuad, a lower-case spelling and a trailing space all give no easing.
  const Case cases[] = {
      {"easeIn", inQuad},
      {"easeOut", outQuad},
      {"easeInOut", inOutQuad},
      {"easeOutIn", outInQuad},
      {"easeInBack", inBack},
      {"easeOutBack", outBack},
      {"easeInOutBack", inOutBack},
      {"easeOutInBack", outInBack},
      {"easeInElastic", inElastic},
      {"easeOutElastic", outElastic},
      {"easeInOutElastic", inOutElastic},
      {"easeOutInElastic", outInElastic},
      {"easeInBounce", inBounce},
      {"easeOutBounce", outBounce},
      {"easeInOutBounce", inOutBounce},
      {"easeOutInBounce", outInBounce},
      // No curve: the tween's default applies.
      {"nil", nullptr},
      {"", nullptr},
      {"linear", nullptr},
      {"outQuad", nullptr},
      {"easeinback", nullptr},
      {"easeOutBack ", nullptr},
  };
  for (const Case& c : cases) {
    auto doc = XmlParser().ParseXmlText(std::string(R"(<transition id="t" transition=")") + c.name + "\"/>");
    EXPECT_EQ(SceneLayer::createTransition(*doc->child("transition")).easing, c.curve) << c.name;
  }
}

TEST_F(SceneLayerTest, NamedPresetsOfAnItem) {
  build(R"(<layer>
      <item type="test.box" id="one"><transitions><transition id="go" x="5"/></transitions></item>
      <item type="test.box" id="twice"><transitions>
        <transition id="go" x="1" transition="easeIn"/>
        <transition id="back" x="0"/>
        <transition id="go" x="2" transition="nil"/>
      </transitions></item>
      <item type="test.box" id="empty"><transitions/></item>
      <item type="test.nothing" id="dropped"><transitions><transition id="go" x="5"/></transitions></item>
    </layer>)");
  // The reference stays good after the lookup result is gone, because the presets live in the item
  // that the layer owns.
  const auto& one = layer->getItemById("one")->item->pTransitions;
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one.at("go").x, 5.f);
  const auto& twice = layer->getItemById("twice")->item->pTransitions;
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_EQ(twice.at("go").x, 2.f);  // the later one
  // The later preset replaces the earlier one as a whole. Had the two been merged, the easeIn of
  // the first would still be here.
  EXPECT_EQ(twice.at("go").easing, nullptr);
  // An explicit 0 is stored as a value, unlike an attribute that is missing.
  EXPECT_EQ(twice.at("back").x, 0.f);
  EXPECT_TRUE(layer->getItemById("empty")->item->pTransitions.empty());
  // The XML does give this item a preset, but an item without a display group ends up with none.
  EXPECT_TRUE(layer->getItemById("dropped")->item->pTransitions.empty());
}

TEST_F(SceneLayerTest, ParallaxStep) {
  runtime->setWindowSize(1334, 750);
  engine::Group* g = build(R"(<layer><item type="test.box" id="a"/></layer>)");
  // Without a deep attribute the layer takes no part in parallax, and both steps leave it in
  // place.
  layer->move(10, 0, {4, 3});
  layer->move(-7, 1, {4, 3});
  EXPECT_FLOAT_EQ(g->x, 1);
  EXPECT_FLOAT_EQ(g->y, -105);

  g = build(R"(<layer deep="0.5"><item type="test.box" id="a"/></layer>)");
  // The second argument picks the axis, 0 for x and 1 for y. The real position moves against the
  // step by step times factor: 1 - 10 * 0.5 = -4. The pair is an extra shift, also scaled by the
  // factor, that reaches the group alone: -4 + 4 * 0.5 = -2.
  layer->move(10, 0, {4, 0});
  EXPECT_FLOAT_EQ(layer->pRealXPosition, 1 - 5);
  EXPECT_FLOAT_EQ(g->x, 1 - 5 + 2);
  EXPECT_FLOAT_EQ(g->y, -105);
  // The y axis moves by the same rule: -105 - 4 * 0.5 = -107, and the shift of -6 adds -3 to the
  // group. The earlier x shift does not add up, so with 0 in the pair the group returns to the
  // real x of -4.
  layer->move(4, 1, {0, -6});
  EXPECT_FLOAT_EQ(layer->pRealXPosition, -4);
  EXPECT_FLOAT_EQ(layer->pRealYPosition, -107);
  EXPECT_FLOAT_EQ(g->x, -4);
  EXPECT_FLOAT_EQ(g->y, -107 - 3);

  // A factor of 0 puts the layer back on its rest position at every step.
  g = build(R"(<layer deep="0"/>)");
  // Pushed aside by hand, so that the step has something to put back.
  g->x = 50;
  layer->move(10, 0, {4, 4});
  EXPECT_FLOAT_EQ(g->x, 1);
  EXPECT_FLOAT_EQ(g->y, -105);
}

TEST_F(SceneLayerTest, OnLoadGoesToTheLayerThenToEveryItemInListOrder) {
  build(R"(<layer><item type="group" id="g"><item type="test.box" id="c"/></item>
           <item type="test.nothing" id="n"/><item type="test.box" id="b"/></layer>)");
  std::vector<std::string> heard;
  auto listen = [&](engine::Group* g, std::string who) {
    // The name is captured by value because the helper returns long before the event arrives; the
    // list of names outlives the listeners' use and is captured by reference.
    g->addEventListener("onLoad", [&heard, who](engine::Event& e) {
      heard.push_back(who);
      return false;
    });
  };
  listen(layer->pDisplayGroup.get(), "layer");
  listen(group("g"), "g");
  listen(group("c"), "c");
  listen(group("b"), "b");
  layer->dispatchOnLoadEvent();
  // The item n has no group and is passed over without ending the round, so b still hears the
  // event.
  EXPECT_EQ(heard, (std::vector<std::string>{"layer", "g", "c", "b"}));
}

TEST_F(SceneLayerTest, DestroyGoesFromTheLastItemToTheFirstThenRemovesTheGroup) {
  engine::Group* g = build(R"(<layer><item type="test.box" id="a"/>
      <item type="group" id="g"><item type="test.box" id="c1"/><item type="test.box" id="c2"/></item>
      <item type="test.nothing" id="n"/></layer>)");
  // Taken before the layer is inserted, so the count after destroy can show that the layer's group
  // has left the stage.
  const int onStage = runtime->stage().numChildren();
  runtime->stage().insert(layer->pDisplayGroup.lock());
  // These handles do not keep the groups in existence; they turn false when destroy removes them.
  // The nested one is asserted first, so that a false value later can be put down to destroy.
  engine::Ref<engine::Group> kept = layer->pDisplayGroup;
  engine::Ref<engine::Group> child = g->child(1)->ref().as<engine::Group>();
  ASSERT_TRUE(child);
  layer->destroy();
  // The list is a, g, c1, c2, n, and going backwards through it destroys children before the group
  // that holds them.
  EXPECT_EQ(fakeJournal().destroyed, (std::vector<std::string>{"n", "c2", "c1", "g", "a"}));
  EXPECT_TRUE(layer->pItems.empty());
  EXPECT_FALSE(kept);
  EXPECT_FALSE(child);
  EXPECT_FALSE(layer->pDisplayGroup);
  EXPECT_EQ(runtime->stage().numChildren(), onStage);
  layer->destroy();  // twice is harmless
  EXPECT_EQ(fakeJournal().destroyed.size(), 5u);
}

TEST_F(SceneLayerTest, BuildFromFile) {
  write(res("resource/menu/menu.xml"),
        R"~(<?xml version="1.0"?><layer id="menu"><item type="test.box" id="a" actions="tap:(hide)"/></layer>)~");
  layer = std::make_unique<SceneLayer>();
  // Without a scene id the layer uses "currentlayer", and this way of building has no actions
  // manager, so the item's action stays unregistered.
  engine::Group* g = layer->buildFromFile("resource/menu/menu.xml", "resource/menu/");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(layer->pSceneId, "currentlayer");
  EXPECT_EQ(layer->pId, "menu");
  EXPECT_EQ(layer->pResourcesPath, "resource/menu/");
  EXPECT_EQ(layer->pActionsManager, nullptr);
  ASSERT_EQ(fakeJournal().builds.size(), 1u);
  EXPECT_EQ(fakeJournal().builds[0].resourcePath, "resource/menu/");
  EXPECT_EQ(fakeJournal().builds[0].baseDir, engine::Dir::Resource);
  // The document stays with the layer for the items' elements.
  EXPECT_EQ(layer->getItemById("a")->item->pItemXML->attrOr("actions", ""), "tap:(hide)");

  layer = std::make_unique<SceneLayer>();
  layer->buildFromFile("resource/menu/menu.xml", "resource/menu/", "scene7");
  EXPECT_EQ(layer->pSceneId, "scene7");

  // One file is malformed and one is well formed but has no layer element. With the missing file
  // this makes three ways to fail, and each must return nullptr, name the file in the log and
  // leave the list empty.
  write(res("resource/bad.xml"), "<layer><item type=\"test.box\">");
  write(res("resource/nolayer.xml"), "<screen/>");
  for (const char* file : {"resource/missing.xml", "resource/bad.xml", "resource/nolayer.xml"}) {
    // The messages are cleared and the layer replaced for each file, so no result carries over
    // from the one before.
    lines.clear();
    layer = std::make_unique<SceneLayer>();
    EXPECT_EQ(layer->buildFromFile(file, "resource/"), nullptr) << file;
    EXPECT_TRUE(logged(std::string("[Scene Layer] - Error: ")) && logged(file)) << file;
    EXPECT_TRUE(layer->pItems.empty());
  }
}

TEST_F(SceneLayerTest, RealGroupAndImageItems) {
  classes.reset();
  classes = std::make_unique<testing::FakeItemClasses>(/*fakeGroup=*/false);
  build(R"(<layer><item type="group" id="g" left="666" top="480" width="200" height="100">
      <item type="image" id="i1" left="0" top="0" width="20" height="10">a.png</item>
      <item type="image" id="i2" left="50" top="0" width="20" height="10" excludeinlanguages="en">b.png</item>
      <item type="image" id="i3" left="100" top="0" width="20" height="10">c.png</item>
    </item></layer>)");
  auto* g = layer->getItem<GroupItem>("g");
  auto* i1 = layer->getItem<ImageItem>("i1");
  auto* i3 = layer->getItem<ImageItem>("i3");
  ASSERT_TRUE(g && i1 && i3);
  // The middle image is excluded for English, the fixture's language, and must leave no empty
  // place in the group's child list.
  EXPECT_EQ(g->pChildren, (std::vector<SceneItem*>{i1, i3}));
  EXPECT_EQ(i1->pParentItem, g);
  EXPECT_EQ(i1->pDisplayGroup->parent(), g->pDisplayGroup.get());
  EXPECT_EQ(g->pDisplayGroup->parent(), layer->pDisplayGroup.get());
  // The layer's resource path is handed on through the group to its children.
  EXPECT_EQ(i1->pResourcePath, "resource/test/");
  ASSERT_TRUE(i3->pMainImage);
  EXPECT_FLOAT_EQ(i3->pMainImage->width(), 20);
  // The position is relative to the group, so the group's own left of 666 does not show up in it.
  EXPECT_FLOAT_EQ(i3->pDisplayGroup->x, 100);
}

}  // namespace
}  // namespace app
