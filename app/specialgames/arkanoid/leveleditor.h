#pragma once
// The brick-breaker's level editor "specialgames.arkanoid.leveleditor", a
// development tool no screen opens (`--scene`): a wall of four rows of
// eight cells drawn by tapping, saved after every change as "level20.json"
// in the documents directory, in the game's level format. Reopened, it
// shows the wall saved last. It plays no sound.
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/libs/editorfile.h"
#include "engine/display.h"
#include "engine/scenes.h"

namespace app {

class ArkanoidLevelEditor : public engine::Scene {
 public:
  static constexpr const char* kSceneName = "specialgames.arkanoid.leveleditor";
  static constexpr const char* kFileName = "level20.json";
  static constexpr int kRows = 4, kColumns = 8;
  static constexpr float kPlayAreaDx = -80;
  static constexpr float kPaletteDx = 565, kPaletteTop = -230, kPaletteStep = 75;
  static constexpr float kUnselectedAlpha = 0.7f, kUnselectedScale = 0.9f;

  ArkanoidLevelEditor();
  ~ArkanoidLevelEditor() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;

  // Kinds 1 to 8; anything else is ignored.
  void selectColor(int kind);
  // Toggles the cell: a filled one empties whatever kind is selected, an
  // empty one takes the selected kind; then the wall is saved.
  void onPaintBlock(int row, int column);
  bool save();
  // The wall as the file holds it: four rows of eight cells, `{}` for empty.
  nlohmann::json grid() const;

  struct Cell {
    std::optional<int> kind;
    engine::Ref<engine::Rect> frame;
    engine::Ref<engine::Image> block;
  };
  std::array<std::array<Cell, kColumns>, kRows> pCells;
  std::array<engine::Ref<engine::Image>, 8> pPalette;
  int pSelected = 1;

 private:
  void loadSaved();
  void showBlock(int row, int column);

  EditorFile file_;
  engine::Ref<engine::Group> playArea_;
};

}  // namespace app
