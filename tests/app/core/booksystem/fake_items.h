#pragma once
// Item classes of known shape for the layout builders' tests: a box of the
// element's `width` by `height` (10 by 10) that records how it was built and
// when it was destroyed, a class whose build yields nothing, and a
// skeleton item. They take over the names "group" and "spineobject" while a
// test runs and give them back afterwards.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/spineobject.h"
#include "core/libs/xmlparser.h"
#include "engine/display.h"
#include "engine/skeleton_data.h"

namespace app::testing {

struct BuildRecord {
  std::string id;
  std::string resourcePath;
  std::optional<engine::Dir> baseDir;
  SceneItem* parent = nullptr;
};

// What the fakes saw, in order; reset by FakeItemClasses.
struct FakeJournal {
  std::vector<BuildRecord> builds;
  std::vector<std::string> destroyed;  // ids
};
inline FakeJournal& fakeJournal() {
  static FakeJournal journal;
  return journal;
}

class FakeBoxItem : public SceneItem {
 public:
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override {
    fakeJournal().builds.push_back({id, resourcePath, baseDir, parent});
    pId = id;
    pItemXML = &element;
    pParentItem = parent;
    pType = std::string(element.attrOr("type", ""));
    auto group = engine::makeGroup();
    group->anchorChildren = true;
    group->name = id;
    group->insert(std::make_shared<engine::Rect>(static_cast<float>(element.numberOr("width", 10)),
                                                 static_cast<float>(element.numberOr("height", 10))));
    // What a build may set on its group; the common attributes win.
    group->isVisible = false;
    group->xScale = group->yScale = 2;
    group->alpha = 0.25f;
    group->rotation = 33;
    group->blendMode = engine::BlendMode::Add;
    pDisplayGroup = group;
    return group;
  }
  void destroy() override {
    fakeJournal().destroyed.push_back(pId);
    if (auto* g = pDisplayGroup.get()) g->removeSelf();
  }
};

class FakeNothingItem : public FakeBoxItem {
 public:
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override {
    FakeBoxItem::build(id, element, resourcePath, baseDir, parent);
    if (auto* g = pDisplayGroup.get()) g->removeSelf();
    return nullptr;
  }
};

// Its group is the skeleton itself, as the skeleton item's is.
class FakeSpineItem : public FakeBoxItem {
 public:
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element, const std::string&,
                                       std::optional<engine::Dir>, SceneItem*) override {
    pId = id;
    pItemXML = &element;
    auto spine = std::make_shared<SpineObject>(std::make_shared<engine::SkeletonData>());
    pDisplayGroup = spine;
    return spine;
  }
};

// `depth` group items, each holding the next, the innermost holding `inner`.
inline std::string nestedGroups(int depth, const std::string& inner) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<item type=\"group\" id=\"g" + std::to_string(i) + "\">";
  xml += inner;
  for (int i = 0; i < depth; ++i) xml += "</item>";
  return xml;
}

// Registers the fakes for one test: "test.box", "test.nothing", "test.game"
// and, standing in for the real ones, "group" and "spineobject".
class FakeItemClasses {
 public:
  explicit FakeItemClasses(bool fakeGroup = true) : fakeGroup_(fakeGroup) {
    fakeJournal() = {};
    registerItemType("test.box", [] { return std::make_unique<FakeBoxItem>(); });
    registerItemType("test.nothing", [] { return std::make_unique<FakeNothingItem>(); });
    registerGameModule("arcade.test", [] { return std::make_unique<FakeBoxItem>(); });
    registerItemType("spineobject", [] { return std::make_unique<FakeSpineItem>(); });
    if (fakeGroup_) registerItemType("group", [] { return std::make_unique<FakeBoxItem>(); });
  }
  ~FakeItemClasses() {
    registerItemType("spineobject", newSpineObjectItem);
    if (fakeGroup_) registerItemType("group", newGroupItem);
  }
  FakeItemClasses(const FakeItemClasses&) = delete;
  FakeItemClasses& operator=(const FakeItemClasses&) = delete;

 private:
  bool fakeGroup_;
};

}  // namespace app::testing
