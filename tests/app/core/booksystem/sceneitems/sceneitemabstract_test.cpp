/*
 * Checks what scene items share whatever their type: how the resource path is chosen, what is kept
 * from the build call, how the anchored group places its content, and how destroying works. Group
 * and image items serve as the simplest concrete items to build.
 */
#include "core/booksystem/sceneitems/sceneitemabstract.h"

#include <gtest/gtest.h>

#include "core/booksystem/sceneitems/groupitem.h"
#include "core/booksystem/sceneitems/imageitem.h"
#include "items_fixture.h"

namespace app::testing {
namespace {

using SceneItemBase = ItemsTest;

TEST_F(SceneItemBase, ResourcePathRule) {
  struct Case {
    const char* what;
    const char* parentAttrs;  // nullptr: no parent item
    const char* attrs;
    const char* expected;
  };
  // The order is: the item's own path, then the common folder when the attribute is exactly 1,
  // then the parent item's path, and last the path given to build. A child given "given/" inside a
  // group with path "grp/" therefore ends up with "grp/".
  const Case cases[] = {
      {"the given path", nullptr, "", "given/"},
      {"own path", nullptr, R"(path="own/")", "own/"},
      {"common resource", nullptr, R"(iscommonresource="1")", "resource/common/"},
      {"common only when exactly 1", nullptr, R"(iscommonresource="true")", "given/"},
      {"path beats common", nullptr, R"(path="own/" iscommonresource="1")", "own/"},
      {"a group's child takes the group's path", R"(path="grp/")", "", "grp/"},
      {"a group's child takes the group's given path", "", "", "given/"},
      {"a group's child with its own path", R"(path="grp/")", R"(path="own/")", "own/"},
      {"a group's child as common resource", R"(path="grp/")", R"(iscommonresource="1")", "resource/common/"},
      {"a group's child with iscommonresource true", R"(path="grp/")", R"(iscommonresource="true")", "grp/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<GroupItem> parent;
    // An empty attribute string still makes a parent, one that took the given path itself; only
    // nullptr means none. The parent is declared before the item so that it outlives the item's
    // pointer to it.
    if (c.parentAttrs)
      parent = build<GroupItem>(parse(std::string("<item type=\"group\" ") + c.parentAttrs + "/>"), "given/");
    auto item = build<GroupItem>(parse(std::string("<item type=\"group\" ") + c.attrs + "/>"), "given/",
                                 engine::Dir::Temporary, parent.get());
    EXPECT_EQ(item->pResourcePath, c.expected);
    EXPECT_EQ(item->pParentItem, parent.get());
  }
}

TEST_F(SceneItemBase, PathWithCommonResourceWarnsTwice) {
  // The lines are checked by index, so whatever was logged while the test was set up has to go
  // first.
  clearLogs();
  auto item = build<GroupItem>(parse(R"(<item type="group" path="books/x/" iscommonresource="1"/>)"), "given/",
                               engine::Dir::Temporary, nullptr, "tree");
  ASSERT_GE(logs().size(), 2u);
  EXPECT_EQ(logs()[0], "[WARNING] - Cannot define a path to a common resource. At item.\ttree");
  EXPECT_EQ(logs()[1], "[WARNING] - Using books/x/ as resource path");
  clearLogs();
  build<GroupItem>(parse(R"(<item type="group" path="books/x/"/>)"), "given/");
  EXPECT_EQ(countLogs("[WARNING]"), 0);
}

TEST_F(SceneItemBase, KeepsWhatBuildWasGiven) {
  const XmlElement& e = parse(R"(<item type="group" id="a"/>)");
  auto item = build<GroupItem>(e, "p/", std::nullopt, nullptr, "theid");
  // The id passed to build wins over the one in the element. The element is kept by address, so it
  // must outlive the item, and a missing base directory becomes the resource directory.
  EXPECT_EQ(item->pId, "theid");
  EXPECT_EQ(item->pItemXML, &e);
  EXPECT_EQ(item->pBasePath, engine::Dir::Resource);
  EXPECT_EQ(item->pType, "group");
  EXPECT_TRUE(group->anchorChildren);
  EXPECT_TRUE(item->pDisplayGroup.is(group.get()));
}

// The anchor point of what the item shows lies on the group's position,
// wherever its content sits inside the group, also when squashed.
TEST_F(SceneItemBase, AnchoredGroupKeepsContentOnItsAnchor) {
  pngTemp("pics/a.png");
  auto item = build<ImageItem>(parse(R"(<item type="image" width="100" height="50">a.png</item>)"), "pics/");
  item->pMainImage->x = 400;  // content off the group's origin
  group->x = 300;
  group->y = 200;
  engine::Bounds b = item->pMainImage->contentBounds();
  // The image was moved 400 to the right, yet its centre stays on the group's x of 300, because
  // the anchoring makes up for the offset.
  EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, 300);
  EXPECT_FLOAT_EQ((b.yMin + b.yMax) / 2, 200);

  group->xScale = 0.8f;
  group->yScale = 0.7f;
  b = item->pMainImage->contentBounds();
  EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, 300);
  EXPECT_FLOAT_EQ(b.width(), 80);

  group->xScale = group->yScale = 1;
  // Anchor (0, 1) is the lower left corner, so the left edge and the bottom edge now lie on the
  // group's position.
  group->anchorX = 0;
  group->anchorY = 1;
  b = item->pMainImage->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 300);
  EXPECT_FLOAT_EQ(b.yMax, 200);
}

TEST_F(SceneItemBase, DestroyRemovesTheGroupOnce) {
  auto item = build<GroupItem>(parse(R"(<item type="group"/>)"));
  // The fixture's own reference keeps the group alive, so it can still be asked whether it was
  // removed. The item's reference is empty afterwards, which makes a second call harmless.
  item->destroy();
  EXPECT_TRUE(group->isRemoved());
  EXPECT_FALSE(item->pDisplayGroup);
  item->destroy();  // again: nothing left to remove
}

}  // namespace
}  // namespace app::testing
