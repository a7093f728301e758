/*
 * Lets a finger draw the walls of a maze level over its picture and writes the full list of walls
 * to a JSON file after each one added or removed. A touch on the backdrop creates a one-unit
 * rectangle, its moves stretch and turn that rectangle about its starting end, and its end stores
 * the rectangle with its record in pWalls. A tap on a stored wall takes it out again. Records in
 * pWalls hold content coordinates while the file holds offsets from the content centre, so loading
 * adds half the area and exporting subtracts it.
 */
#include "specialgames/mazes/mazeeditor.h"

#include <cmath>
#include <numbers>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "specialgames/mazes/fingerfollowmaze.h"

namespace app {
namespace {

constexpr const char* kTag = "[Maze Editor]";

}  // namespace

MazeEditor::MazeEditor() : file_(kFileName, kTag) {}
MazeEditor::~MazeEditor() = default;

void MazeEditor::create(engine::SceneEvent&) {}

void MazeEditor::show(engine::SceneEvent& e) {
  if (e.phase == "will") engine::rt().scenes().removeHidden();
  // The scene can be shown more than once; without the flag a second startPuzzle would add the
  // saved walls to pWalls again.
  if (e.phase == "did" && !started_) {
    started_ = true;
    startPuzzle(1);
  }
}

// The level number chooses the picture only; the walls come from file_, whose name is fixed, so
// the two belong together for level 1.
void MazeEditor::startPuzzle(int level) {
  const engine::ContentArea& area = engine::rt().content();
  const float cx = area.width / 2, cy = area.height / 2;
  engine::Group* root = view();
  pPicture = engine::newImage(root, std::string(FingerFollowMaze::kFolder) + "level" + std::to_string(level) + ".jpg",
                              FingerFollowMaze::kPictureWidth, FingerFollowMaze::kPictureHeight);
  pPicture->x = cx;
  pPicture->y = cy;
  if (std::optional<nlohmann::json> saved = file_.read()) {
    const mazes::WallsRead read = mazes::readWalls(*saved);
    for (const std::string& p : read.problems) engine::log(std::string(kTag) + " - Error: " + file_.name() + ": " + p);
    // Whatever did not read is kept aside before the first save.
    if (!read.problems.empty()) file_.markPartlyUnread();
    for (mazes::WallRecord record : read.walls) {
      // In an area 1332 wide a saved x of -466 becomes 666 - 466 = 200 here.
      record.x += cx;
      record.y += cy;
      auto rect = addRect(record);
      rect->alpha = kAlpha;
      makeRemovable(*rect);
      pWalls.push_back({rect, record});
    }
  }
  pBackdrop = engine::newRect(root, cx, cy, area.width, area.height);
  pBackdrop->setFillColor(kBackdropGrey, kBackdropGrey, kBackdropGrey);
  pBackdrop->name = "backdrop";
  pBackdrop->toBack();
  std::weak_ptr<const void> token = aliveToken();
  pBackdrop->addEventListener("touch", [this, token](engine::Event& e) {
    return !token.expired() && onTapEditingBackground(e);
  });
}

engine::Ref<engine::Rect> MazeEditor::addRect(const mazes::WallRecord& record) {
  auto rect = engine::newRect(view(), record.x, record.y, 1, kThickness);
  // With the anchor at the left end, the wall grows and turns away from the point where the finger
  // went down, which is the point the record stores.
  rect->anchorX = 0;
  rect->setFillColor(1, 0, 0, kAlpha);
  rect->name = "wall";
  showWall(*rect, record);
  return rect;
}

void MazeEditor::showWall(engine::Rect& rect, const mazes::WallRecord& record) {
  rect.x = record.x;
  rect.y = record.y;
  rect.setWidth(std::max(record.width, 1.f));
  rect.setHeight(record.height);
  rect.rotation = record.rotation;
}

void MazeEditor::makeRemovable(engine::Rect& rect) {
  // The address serves only as a key that removeRect compares, so it is never dereferenced.
  const engine::DisplayObject* key = &rect;
  std::weak_ptr<const void> token = aliveToken();
  // A touch on a wall draws nothing; one that starts there is a real tap.
  rect.addEventListener("touch", [this, token](engine::Event& e) {
    if (!token.expired() && e.phase == "began") drawEnded_ = false;
    return true;
  });
  rect.addEventListener("tap", [this, token, key](engine::Event&) {
    if (token.expired()) return true;
    // A tap that follows a drawing with no new touch on the wall belongs to the drawing finger. It
    // is swallowed once and the flag cleared, so the next tap does remove the wall.
    if (drawEnded_) {
      drawEnded_ = false;
      return true;
    }
    removeRect(key);
    return true;
  });
}

bool MazeEditor::onTapEditingBackground(engine::Event& e) {
  auto& input = engine::rt().input();
  const float x = std::round(e.x), y = std::round(e.y);
  if (e.phase == "began") {
    // A second finger takes over: the unfinished rectangle never reached pWalls, so removing it
    // from the screen is enough, and later events of the first finger fail the id check below.
    if (auto* unfinished = drawing_.get()) unfinished->removeSelf();
    input.setFocus(pBackdrop.get(), e.id);
    touchId_ = e.id;
    drawingTouch_ = true;
    drawEnded_ = false;
    // The starting width of 1 is under kMinLength, so a touch that never moves leaves no wall.
    drawn_ = {x, y, 1, kThickness, 0};
    drawing_ = addRect(drawn_);
    return true;
  }
  if (!drawingTouch_ || e.id != touchId_) return true;
  engine::Rect* rect = drawing_.get();
  // The point a finger leaves at ends the wall too.
  if ((e.phase == "moved" || e.phase == "ended") && rect && (x != drawn_.x || y != drawn_.y)) {
    const float dx = x - drawn_.x, dy = y - drawn_.y;
    // A drag from (100, 100) to (130, 140) has dx 30 and dy 40, which gives a width of 50 and an
    // angle of 53.13 degrees, kept as 53.
    drawn_.width = std::round(std::hypot(dx, dy));
    drawn_.rotation = std::round(std::atan2(dy, dx) * 180.f / std::numbers::pi_v<float>);
    showWall(*rect, drawn_);
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    drawingTouch_ = false;
    drawEnded_ = true;
    if (input.focus(e.id) == pBackdrop.get()) input.setFocus(nullptr, e.id);
    drawing_.reset();
    if (!rect) return true;
    if (drawn_.width < kMinLength) {
      rect->removeSelf();
      return true;
    }
    makeRemovable(*rect);
    pWalls.push_back({rect->ref().as<engine::Rect>(), drawn_});
    saveCurrentPhysics();
  }
  return true;
}

void MazeEditor::removeRect(const engine::DisplayObject* wall) {
  for (auto it = pWalls.begin(); it != pWalls.end(); ++it) {
    if (it->rect.get() != wall) continue;
    if (auto* r = it->rect.get()) r->removeSelf();
    // The erase invalidates the iterator, so the loop must be left here.
    pWalls.erase(it);
    saveCurrentPhysics();
    return;
  }
}

nlohmann::json MazeEditor::updatePhysicsExport() const {
  const engine::ContentArea& area = engine::rt().content();
  std::vector<mazes::WallRecord> records;
  for (const Wall& w : pWalls) {
    if (w.record.width < kMinLength) continue;
    // The shift is made on a copy; changing the stored record would subtract the half area again
    // at the next save.
    mazes::WallRecord r = w.record;
    r.x -= area.width / 2;
    r.y -= area.height / 2;
    records.push_back(r);
  }
  return mazes::wallsToJson(records);
}

bool MazeEditor::saveCurrentPhysics() { return file_.save(updatePhysicsExport()); }

}  // namespace app
