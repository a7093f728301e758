#pragma once
// The space quest's level editor "specialgames.spacequest.leveleditor", a
// development tool no screen opens (`--scene`): pieces taken from the
// palette on the right, dragged on a 100-unit grid, mirrored, scrolled
// through and deleted over the palette. Every change is saved as
// "level9.json" in the documents directory, in the game's level format;
// it starts from that file, else from "spacequestlevelbase.json" there.
// The back button is hidden while it shows.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/libs/dragfollow.h"
#include "core/libs/editorfile.h"
#include "engine/display.h"
#include "engine/scenes.h"
#include "engine/widgets.h"
#include "specialgames/spacequest/spacequestlevel.h"

namespace app {

class SpaceQuestLevelEditor : public engine::Scene {
 public:
  static constexpr const char* kSceneName = "specialgames.spacequest.leveleditor";
  static constexpr const char* kFileName = "level9.json";
  static constexpr const char* kBaseFileName = "spacequestlevelbase.json";
  static constexpr const char* kPalette = "specialgames/spacequest/resource/pieces/scenariopieces.xml";
  static constexpr float kPaletteWidth = 200, kPaletteScale = 0.4f, kPaletteStep = 100, kPalettePadding = 50;
  static constexpr float kGrid = 100, kNewPieceDx = 200, kNewPieceY = 50, kRowOffset = 50;
  static constexpr float kButtonDx = 70, kButtonWidth = 120, kButtonFontSize = 30, kButtonDy = 15;

  SpaceQuestLevelEditor();
  ~SpaceQuestLevelEditor() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;

  struct PaletteEntry {
    std::string file;
    float width = 0, height = 0;
    engine::Ref<engine::Image> image;
  };
  struct Placed {
    spacequest::PieceRecord record;
    engine::Ref<engine::Image> image;
    DragFollow drag;
  };

  // A new piece of the palette entry (0-based) near the left of the view.
  void addPiece(size_t entry);
  void flip(spacequest::Mirror axis);
  void select(engine::DisplayObject* image);
  // Placed pieces in list order as the file holds them.
  nlohmann::json level() const;
  bool save();
  // Where the palette begins on the screen.
  static float paletteLeft();
  // The grid point nearest to a position in the level.
  static engine::Point snapped(engine::Point p);

  std::vector<PaletteEntry> pPalette;
  std::vector<std::unique_ptr<Placed>> pPieces;
  engine::DisplayObject* pSelected = nullptr;
  engine::Ref<engine::Group> pLayer;
  engine::Ref<engine::ScrollView> pPaletteView;
  engine::Ref<engine::PushButton> pFlipX, pFlipY;

 private:
  void readPalette();
  void loadLevel();
  Placed& place(spacequest::PieceRecord record);
  void remove(Placed* piece);
  Placed* placedOf(const engine::DisplayObject* image);
  bool onBackgroundTouch(engine::Event& e);
  void showBackButton(bool shown);

  EditorFile file_;
  int scrollTouch_ = -1;
  float lastX_ = 0;
};

}  // namespace app
