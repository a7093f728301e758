/*
 * Builds single items from XML text with newObjectFromXML and checks the object handed back: its
 * item, group, children and position. Most tests use fake item classes that write builds and
 * destructions into a journal, which shows what arguments a build was given and in what order
 * things were destroyed. Some tests build the same XML through a SceneLayer as well, because a
 * layer differs in how it places items and in who keeps its skeletons. Objects are taken down with
 * destroy(), and skeletons can also be removed together through a list shared by the whole
 * program.
 */
#include "core/libs/objectfromxml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/booksystem/fake_items.h"
#include "app/core/core_fixture.h"
#include "core/booksystem/itemattributes.h"
#include "core/booksystem/sceneitems/imageitem.h"
#include "core/booksystem/scenelayer.h"
#include "core/config.h"
#include "core/libs/spineobject.h"
#include "core/libs/xmlparser.h"

namespace app {
namespace {

using testing::fakeJournal;

class ObjectFromXMLTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    gConfig = std::make_unique<Config>();
    gConfig->pLanguage = "en";
    classes = std::make_unique<testing::FakeItemClasses>();
  }
  // The list of skeletons outlives a test, so it is emptied here while the runtime of the base
  // fixture is still there; the next test can then start from a count of zero.
  void TearDown() override {
    removeSceneSpineObjects();
    classes.reset();
    CoreFixture::TearDown();
  }
  // Returns a reference into a document that the fixture keeps, since it would dangle if the
  // document died with this call. The text must have an item element as its root.
  const XmlElement& parse(const std::string& xml) {
    documents.push_back(XmlParser().ParseXmlText(xml));
    return *documents.back()->child("item");
  }

  std::unique_ptr<testing::FakeItemClasses> classes;
  std::vector<std::unique_ptr<XmlElement>> documents;
};

TEST_F(ObjectFromXMLTest, BuildsOneItemOutsideAnyLayer) {
  auto parent = engine::newGroup();
  // Language filters are not read.
  auto made = newObjectFromXML(parse(R"(<item type="test.box" left="10" top="20" xscale="3" alpha="0.5"
                                         excludeinlanguages="en"/>)"),
                               "resource/plane/", parent.get());
  // The language is "en" and the item excludes "en", so getting an object at all shows that the
  // filter was not applied.
  ASSERT_TRUE(made);
  ASSERT_TRUE(made->group);
  EXPECT_EQ(made->group->parent(), parent.get());
  EXPECT_EQ(made->item->pDisplayGroup.get(), made->group.get());
  EXPECT_EQ(made->item->pId, "id");
  ASSERT_EQ(fakeJournal().builds.size(), 1u);
  EXPECT_EQ(fakeJournal().builds[0].id, "id");
  EXPECT_EQ(fakeJournal().builds[0].resourcePath, "resource/plane/");
  // No base directory and no parent item are passed to the build; the parent group given above
  // only receives the finished group.
  EXPECT_EQ(fakeJournal().builds[0].baseDir, std::nullopt);
  EXPECT_EQ(fakeJournal().builds[0].parent, nullptr);
  // The common attributes overwrite the build's.
  EXPECT_TRUE(made->group->isVisible);
  EXPECT_FLOAT_EQ(made->group->x, 10);
  EXPECT_FLOAT_EQ(made->group->y, 20);
  EXPECT_FLOAT_EQ(made->group->xScale, 3);
  // Attributes that are absent get their defaults: yscale stays 1 although xscale is 3, and
  // rotation is 0.
  EXPECT_FLOAT_EQ(made->group->yScale, 1);
  EXPECT_FLOAT_EQ(made->group->alpha, 0.5f);
  EXPECT_FLOAT_EQ(made->group->rotation, 0);
  EXPECT_TRUE(made->item->pTransitions.empty());

  // An id given is kept; without a parent the group goes onto the stage.
  auto named = newObjectFromXML(parse(R"(<item type="test.box" id="plane" visible="0"/>)"), "resource/");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->item->pId, "plane");
  EXPECT_EQ(named->group->parent(), &runtime->stage());
  EXPECT_FALSE(named->group->isVisible);

  made->destroy();
  named->destroy();
  EXPECT_EQ(fakeJournal().destroyed, (std::vector<std::string>{"id", "plane"}));
  EXPECT_EQ(parent->numChildren(), 0);
}

TEST_F(ObjectFromXMLTest, DeviceEdgesCountFromTheScreenEdgesNotTheBars) {
  struct Case {
    int windowW, windowH;
    const char* attributes;
    float objectLeft, objectTop;  // newObjectFromXML
    float layerLeft;              // a scene layer, for comparison
  };
  // At 1624 wide the content is 1624 - 2 * 146 = 1332. An item 20 from the right edge of the
  // device lies at 1332 + 146 - 20 = 1458, and in a layer at 1332 - 20 = 1312. With both a top and
  // a bottom distance the bottom one wins. Without any position the item lands at minus half the
  // content size, -667 and -375.
  const Case cases[] = {
      // Side bars of 146: under the left bar, at its inner edge in a layer.
      {1624, 750, R"(fromdeviceleft="0" top="0")", -146, 0, 0},
      {1624, 750, R"(fromdeviceright="20" top="0")", 1458, 0, 1312},
      {1024, 768, R"(fromdeviceleft="20" top="0")", 46, 0, 46},
      {1334, 750, R"(left="3" fromdevicetop="20")", 3, 125, 3},
      {1334, 750, R"(left="3" fromdevicetop="20" fromdevicebottom="20")", 3, 835, 3},
      {1334, 750, "", -667, -375, -667},
  };
  for (const Case& c : cases) {
    runtime->setWindowSize(c.windowW, c.windowH);
    // Derived from the content width, so it has to be computed again after each change of the
    // window size and before anything is built.
    gWideScreenCorrection = wideScreenCorrectionFor(runtime->content().width);
    const std::string xml = std::string(R"(<item type="test.box" )") + c.attributes + "/>";
    auto made = newObjectFromXML(parse(xml), "resource/");
    ASSERT_TRUE(made);
    EXPECT_FLOAT_EQ(made->group->x, c.objectLeft) << c.windowW << " " << c.attributes;
    EXPECT_FLOAT_EQ(made->group->y, c.objectTop) << c.windowW << " " << c.attributes;
    made->destroy();

    // The same item text goes through a layer, so a difference in x comes from the layer's rules
    // and not from the input.
    auto layerDoc = XmlParser().ParseXmlText("<layer>" + xml + "</layer>");
    SceneLayer layer;
    layer.build(*layerDoc->child("layer"), "s", nullptr, "resource/");
    ASSERT_EQ(layer.pItems.size(), 1u);
    EXPECT_FLOAT_EQ(layer.pItems[0]->pDisplayGroup->x, c.layerLeft) << c.windowW << " " << c.attributes;
  }
}

TEST_F(ObjectFromXMLTest, GroupChildrenAreBuiltByTheSameRules) {
  runtime->setWindowSize(1624, 750);
  gWideScreenCorrection = wideScreenCorrectionFor(runtime->content().width);
  auto made = newObjectFromXML(parse(R"(<item type="group" id="vehicle">
      <item type="test.box" id="body" fromdeviceleft="0"/>
      <item type="test.nothing" id="none"/>
      <item type="test.box"/>
    </item>)"),
                               "resource/plane/");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->item->pId, "vehicle");
  ASSERT_EQ(made->group->numChildren(), 3);  // its own box and two children
  // Child 0 is the box of the group itself, so the built children start at 1.
  auto* body = made->group->child(1);
  EXPECT_FLOAT_EQ(body->x, -146);
  // The item that yields nothing leaves no gap: the box without an id follows "body" directly, as
  // entry 1.
  EXPECT_EQ(made->children.size(), 2u);
  EXPECT_EQ(made->children[1]->pId, "id");
  for (const auto& b : fakeJournal().builds) {
    EXPECT_EQ(b.parent, nullptr) << b.id;
    EXPECT_EQ(b.baseDir, std::nullopt) << b.id;
    EXPECT_EQ(b.resourcePath, "resource/plane/") << b.id;
  }
  made->destroy();
  // "none" comes first because it is dropped during the build. After that the children are
  // destroyed last to first, and the group after its children.
  EXPECT_EQ(fakeJournal().destroyed, (std::vector<std::string>{"none", "id", "body", "vehicle"}));
}

TEST_F(ObjectFromXMLTest, NothingWhenTheBuildYieldsNothing) {
  auto parent = engine::newGroup();
  // Three ways to get nothing: a class whose build yields nothing, an unknown type and no type at
  // all. In each case the parent must stay empty.
  EXPECT_FALSE(newObjectFromXML(parse(R"(<item type="test.nothing" id="n"/>)"), "resource/", parent.get()));
  EXPECT_FALSE(newObjectFromXML(parse(R"(<item type="nosuchtype"/>)"), "resource/", parent.get()));
  EXPECT_FALSE(newObjectFromXML(parse(R"(<item id="x"/>)"), "resource/", parent.get()));
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_TRUE(logged("nosuchtype"));
  // A game is made from its gamemodule.
  auto game = newObjectFromXML(parse(R"(<item type="game" gamemodule="arcade.test"/>)"), "resource/", parent.get());
  ASSERT_TRUE(game);
  EXPECT_EQ(parent->numChildren(), 1);
  game->destroy();
}

TEST_F(ObjectFromXMLTest, ItemsNestedTooDeepAreLeftOut) {
  // With the fake group class replaced by the real one, nested groups are built as in the program.
  classes = std::make_unique<testing::FakeItemClasses>(false);  // real group items
  auto parent = engine::newGroup();
  auto made = newObjectFromXML(parse(testing::nestedGroups(20000, R"(<item type="test.box" id="deepest"/>)")),
                               "resource/", parent.get());
  ASSERT_TRUE(made);
  // The children of the outermost group, down to 256 groups deep.
  EXPECT_EQ(made->children.size(), static_cast<size_t>(kMaxItemDepth));
  EXPECT_TRUE(logged("[Display Factories] - Error: Items nested deeper than 256 are not built (item \"g257\")"));
  made->destroy();
}

TEST_F(ObjectFromXMLTest, SkeletonsGoOnTheListTheNextSceneChangeRemoves) {
  ASSERT_EQ(sceneSpineObjectCount(), 0);
  auto parent = engine::newGroup();
  auto a = newObjectFromXML(parse(R"(<item type="spineobject" id="a"/>)"), "resource/", parent.get());
  auto b = newObjectFromXML(parse(R"(<item type="spineobject" id="b"/>)"), "resource/", parent.get());
  auto box = newObjectFromXML(parse(R"(<item type="test.box" id="box"/>)"), "resource/", parent.get());
  ASSERT_TRUE(a && b && box);
  // The plain box is not counted; the list holds skeletons only.
  EXPECT_EQ(sceneSpineObjectCount(), 2);
  b->group->removeSelf();  // removed earlier: off the list
  EXPECT_EQ(sceneSpineObjectCount(), 1);
  removeSceneSpineObjects();
  // Removing the listed skeletons takes their groups out of the display, which empties the
  // reference held by the object, while the box stays as the parent's one child.
  EXPECT_FALSE(a->group);
  EXPECT_TRUE(box->group);
  EXPECT_EQ(parent->numChildren(), 1);

  // A scene layer keeps its skeletons to itself.
  auto doc = XmlParser().ParseXmlText(R"(<layer><item type="spineobject" id="s"/></layer>)");
  SceneLayer layer;
  layer.build(*doc->child("layer"), "s", nullptr, "resource/");
  // The layer is still alive here with its skeleton, yet the shared list stays empty, so clearing
  // that list would not touch it.
  EXPECT_EQ(sceneSpineObjectCount(), 0);
}

TEST_F(ObjectFromXMLTest, ARealImageWithoutIdIsCalledId) {
  auto made = newObjectFromXML(parse(R"(<item type="image" width="30" height="20" left="5" top="6">a.png</item>)"),
                               "resource/plane/");
  ASSERT_TRUE(made);
  auto* image = dynamic_cast<ImageItem*>(made->item.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pId, "id");
  EXPECT_EQ(image->pResourcePath, "resource/plane/");
  ASSERT_TRUE(image->pMainImage);
  EXPECT_FLOAT_EQ(image->pMainImage->width(), 30);
  EXPECT_FLOAT_EQ(made->group->x, 5);
  // A reference that does not keep the picture alive: it turns null when destroy() takes the image
  // down with the item.
  engine::Ref<engine::Image> picture = image->pMainImage;
  made->destroy();
  EXPECT_FALSE(picture);
}

}  // namespace
}  // namespace app
