#pragma once
// `findit`: objects stand on points of the floor and the shelves of a
// picture, drawn smaller the higher up they stand; a menu shows the pictures
// of the first placed ones, and the child taps each of those in the scene.
// Every iteration places the objects anew.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "engine/display.h"
#include "engine/geometry.h"

namespace app {

namespace findit {

// An object of the layout with its drawn size corrected for its authored
// depth.
struct ObjectSpec {
  std::string file;
  float width = 0, height = 0;
  std::vector<std::string> groups;
};

struct MenuObject {
  engine::Ref<engine::Image> image;
  float pOriginalScale = 1;
  bool pFound = false;
};

struct Object {
  ObjectSpec spec;
  engine::Ref<engine::Group> group;
  float pScale = 1;
  bool pTouched = false;
  MenuObject* pMenuObject = nullptr;
};

}  // namespace findit

class FindIt : public GameAbstract {
 public:
  static constexpr const char* kModule = "perception.findit";
  static constexpr const char* kBackground = "findit/gamebg.png";
  static constexpr const char* kFrontLayer = "findit/frontlayer.png";
  static constexpr float kBackgroundWidth = 884, kBackgroundHeight = 667;
  static constexpr float kBackgroundX = 710, kBackgroundY = 480;
  static constexpr float kTapSquare = 100;
  static constexpr float kMenuWidth = 120, kMenuHeight = 150;
  static constexpr double kWrongBlockMs = 500;
  static constexpr double kMenuPopMs = 700, kMenuShrinkDelayMs = 1000, kMenuShrinkMs = 300;
  static constexpr int kJitterMin = 10, kJitterMax = 25;

  const float pLimitSup = 590, pLimitInf = 808, pScaleDiference = 0.4f;

  FindIt();
  ~FindIt() override;

  // How much smaller an object standing at y is drawn (1 - shrink is its
  // scale): 0 at pLimitInf, pScaleDiference at pLimitSup and above.
  float shrink(float y) const;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void checkResult() override;
  void destroy() override;

  // Puts the object on the first free point of its groups; false when none.
  bool tryToPlace(findit::Object& object, const std::vector<std::string>& groups);
  void onTapObject(findit::Object& object);

  std::vector<findit::ObjectSpec> pObjectsXML;
  std::map<std::string, std::vector<engine::Point>> pCreationPoints;
  std::vector<std::unique_ptr<findit::Object>> pObjects;
  std::vector<std::unique_ptr<findit::MenuObject>> pMenuObjects;
  std::vector<engine::Point> pMenuPositions;
  engine::Ref<engine::Image> pFrontLayer;
  engine::Ref<engine::Image> pBackground;

 private:
  void clearIteration();
  void popMenu(findit::MenuObject& menu);
};

SceneItemPtr newFindItGame();

}  // namespace app
