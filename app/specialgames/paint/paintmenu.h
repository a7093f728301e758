#pragma once
// The tool panel of free painting: a column of tool buttons and, beside
// them, the option list of the selected tool (backgrounds, stickers, special
// brushes, brushes or colour swatches), built from the layout's `tools`
// element. It drives the canvas and makes the stickers that lie on it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/lifetime.h"

namespace app {

class PaintCanvas;
class XmlElement;

class PaintMenu {
 public:
  static constexpr const char* kSnapSound = "resource/common/sound/gamesnap.mp3";
  static constexpr const char* kSwatchBack = "specialgames/paint/images/colorbuttonbg.png";
  static constexpr const char* kSwatchFace = "specialgames/paint/images/colorbuttonfront.png";
  static constexpr const char* kCloseButton = "specialgames/paint/images/stickers/closebutton.png";
  static constexpr const char* kChosenBack = "#ff8345";
  static constexpr float kScrollWidth = 130, kScrollHeight = 654, kScrollBottomSpace = 50;
  static constexpr float kThumbnailSide = 110;
  static constexpr double kCloseShowsMs = 2000;
  static constexpr int kColourTool = 3;

  struct Option {
    engine::Ref<engine::Group> object;
    std::string pType, pValue;
    int pId = 0;    // 1-based within its tool
    int tool = 0;   // its tool's index
    bool pIsBackground = false;
    float xOffset = 0, yOffset = 0, xRefScale = 1, yRefScale = 1;
    std::string color;  // a "blank" background's colour
    const XmlElement* pXML = nullptr;
    engine::Ref<engine::DisplayObject> normal, selected;  // brushes
    engine::Ref<engine::Image> pBack;                     // swatches
  };
  struct Tool {
    std::string pType;
    engine::Ref<engine::Group> pButton, pSelectedButton;
    bool pSelected = false;
    bool hasOptions = false;
    std::vector<Option> pOptions;
    std::optional<int> pSelectedOption;
  };
  struct Sticker {
    engine::Ref<engine::Group> group;
    engine::Ref<engine::Image> close;
    engine::Point offset;
    int touch = -1;
    std::unique_ptr<SceneItem> item;
  };

  PaintMenu(PaintCanvas* canvas, std::string resourcesPath, engine::Dir basePath = engine::Dir::Resource);
  ~PaintMenu();
  PaintMenu(const PaintMenu&) = delete;
  PaintMenu& operator=(const PaintMenu&) = delete;

  void build(const XmlElement& tools);
  void chooseTool(int index);
  void chooseOption(int tool, int option, bool sound = true);
  void showToolOptions();
  void hideToolOptions();
  void hide() { hideToolOptions(); }
  bool onSelectableToolTouch(int tool, int option, engine::Event& e);
  void onResetCanvas();
  void createSticker(int tool, int option);
  bool onStickerTouch(Sticker& sticker, engine::Event& e);
  void removeSticker(engine::Group* sticker);
  void destroy();

  Option* option(int tool, int option);
  Tool* tool(int index);

  engine::Ref<engine::Group> pDisplayGroup;
  std::string pResourcesPath;
  engine::Dir pBasePath;
  std::vector<Tool> pTools;  // index i at i - 1
  engine::Ref<engine::Group> pOptionsBackground;
  int pSelectedTool = 1;
  std::optional<std::pair<int, int>> pCurrentOption;  // tool, option
  PaintCanvas* pCanvas = nullptr;
  std::vector<engine::Ref<engine::Group>> pOptionGroups;  // empty Ref: a tool without options
  std::vector<std::shared_ptr<Sticker>> pStickerRecords;

  engine::Lifetime lifetime() const { return engine::Lifetime(std::weak_ptr<const void>(alive_)); }

 private:
  engine::Ref<engine::Group> imageItem(engine::Group& into, const std::string& id, const XmlElement& element);
  void buildOptions(int index, const XmlElement& options, float panelX);
  void buildScrollList(int index, const XmlElement& options, float panelX);
  void buildBrushList(int index, const XmlElement& options, float x);
  void buildSwatches(int index, const XmlElement& options, float x);
  engine::Ref<engine::Group> listGroup(int index, float x);
  // An option's group in a list, answering touches as a selectable option.
  engine::Ref<engine::Group> optionGroup(engine::Group& list, int tool, int id, float x, float y);
  void springBack(engine::DisplayObject& o, float from);
  void playSnap();

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::shared_ptr<engine::Group> holder_;
  std::vector<std::unique_ptr<SceneItem>> items_;
};

}  // namespace app
