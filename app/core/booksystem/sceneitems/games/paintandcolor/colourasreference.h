#pragma once
// `colourasreference`: every start opens the drawing chooser; the picked
// drawing shows as line art over white areas. The child picks a colour from
// the row of buttons and taps areas to fill them; the check compares every
// area with the colour its drawing file asks for. Wrong areas turn white
// again; a drawing without one wins. A reference copy may show the drawing
// coloured the right way.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/chooserstartedgame.h"
#include "engine/display.h"
#include "engine/geometry.h"

namespace app {

namespace colourasreference {

struct Button {
  engine::Ref<engine::Group> group;
  engine::Ref<engine::Image> highlight, swatch;
  engine::Color colour{1, 1, 1, 1};
  std::string colourText;
  int number = 0;  // from 1, in document order
  bool selected = false;
  std::optional<int> touch;
};

struct Area {
  engine::Ref<engine::Rect> rect;
  std::optional<int> rightNumber;    // none: must stay white
  std::optional<int> currentNumber;  // none until painted
};

// A drawing shown: white masked areas under the line art.
struct Copy {
  engine::Ref<engine::Group> group;
  std::vector<Area> areas;
};

// What a drawing file holds.
struct Drawing {
  float width = 0, height = 0;
  struct AreaSpec {
    std::string mask;  // under the item's resource path
    std::optional<int> colour;
  };
  std::vector<AreaSpec> areas;
  std::string base;  // the line art
  std::vector<engine::Color> palette;
};

}  // namespace colourasreference

class ColourAsReference : public ChooserStartedGame {
 public:
  static constexpr const char* kModule = "paintandcolor.colourasreference";
  static constexpr double kSpringMs = 1000, kWrongBlockMs = 300;
  static constexpr const char* kHighlightColour = "#fed141";

  ColourAsReference();
  ~ColourAsReference() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  using ChooserStartedGame::nextIteration;
  // Sets up the drawing of the id.
  void nextIteration(const std::string& drawingId);
  bool onButtonTouch(colourasreference::Button& button, engine::Event& event);
  // A tap on an area of the painted copy.
  void paint(colourasreference::Area& area);
  void checkResult() override;

  void chooserPicked(const LevelPopupEntry& entry) override { nextIteration(entry.id); }

  // Where the hint shows the child where to paint, by drawing id.
  static std::optional<engine::Point> hintPointOf(const std::string& drawingId);
  // Reads a drawing file; nullopt (logged) when it is missing or unusable.
  std::optional<colourasreference::Drawing> readDrawing(const std::string& drawingId) const;

  std::vector<std::unique_ptr<colourasreference::Button>> pButtons;
  std::optional<int> pSelectedNumber;
  std::optional<engine::Color> pSelectedColour;  // kept from one start to the next
  std::optional<colourasreference::Copy> pPainted;
  engine::Ref<engine::Group> pReference;
  std::map<std::string, const XmlElement*> pDrawings;
  std::string pDrawingId;  // the drawing shown

 private:
  void buildButtons(const XmlElement& menu);
  colourasreference::Copy makeCopy(engine::Group* parent, const colourasreference::Drawing& drawing, bool paintable);
  void makeReference(const colourasreference::Drawing& drawing, float scale);
  void selectButton(colourasreference::Button& button);
  void newTapHint(engine::Point at);
  bool everyColouredAreaPainted() const;

  std::string pDrawingsPath;
  float pLeft = 0, pTop = 0, pRefWidth = 0, pRefHeight = 0;
};

SceneItemPtr newColourAsReferenceGame();

}  // namespace app
