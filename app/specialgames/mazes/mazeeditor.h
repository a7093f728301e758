#pragma once
// The finger maze's wall editor "specialgames.mazes.editor", a development
// tool no screen opens (`--scene`): walls of level 1 drawn with a finger
// over its picture, saved after every change as "level1.json" in the
// documents directory, in the maze's wall format. The file is copied into
// the maze's resource folder by hand.
#include <vector>

#include "core/libs/editorfile.h"
#include "engine/display.h"
#include "engine/scenes.h"
#include "specialgames/mazes/mazewalls.h"

namespace app {

class MazeEditor : public engine::Scene {
 public:
  static constexpr const char* kSceneName = "specialgames.mazes.editor";
  static constexpr const char* kFileName = "level1.json";
  static constexpr float kThickness = 10, kMinLength = 5, kAlpha = 0.7f;
  static constexpr float kBackdropGrey = 0.1f;

  MazeEditor();
  ~MazeEditor() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;

  void startPuzzle(int level);
  bool onTapEditingBackground(engine::Event& e);
  void removeRect(const engine::DisplayObject* wall);
  // The file's records anew from the walls; walls under kMinLength stay out.
  nlohmann::json updatePhysicsExport() const;
  bool saveCurrentPhysics();

  struct Wall {
    engine::Ref<engine::Rect> rect;
    mazes::WallRecord record;  // position in content coordinates
  };
  std::vector<Wall> pWalls;
  engine::Ref<engine::Rect> pBackdrop;
  engine::Ref<engine::Image> pPicture;

 private:
  engine::Ref<engine::Rect> addRect(const mazes::WallRecord& record);
  void makeRemovable(engine::Rect& rect);
  void showWall(engine::Rect& rect, const mazes::WallRecord& record);

  EditorFile file_;
  bool started_ = false;
  engine::Ref<engine::Rect> drawing_;
  mazes::WallRecord drawn_;
  int touchId_ = 0;
  bool drawingTouch_ = false;
  bool drawEnded_ = false;  // the tap that ends a drawing touch removes nothing
};

}  // namespace app
