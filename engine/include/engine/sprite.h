#pragma once
// Image sheets (one picture cut into numbered frames, see
// docs/image-sheet-format.md) and sprites that play named frame sequences
// over one or more sheets on the engine clock.
//
// Frames are numbered from 1, in the order of the sheet's description.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace engine {

struct ImageSource;
class Runtime;

// A frame's rectangle in sheet content units. A trimmed frame also says
// where it sits in its untrimmed box (sourceX/Y) and that box's size.
struct SheetFrame {
  float x = 0, y = 0, width = 0, height = 0;
  float sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
};

class ImageSheet {
 public:
  // From a parsed description; `what` names the sheet in log lines. Bad
  // data is logged and gives nullptr.
  static std::shared_ptr<const ImageSheet> make(std::shared_ptr<const ImageSource> image, const nlohmann::json& data,
                                                const std::string& what);
  // Image and description files; relative paths resolve against the
  // resource directory. Missing or bad files are logged and give nullptr.
  static std::shared_ptr<const ImageSheet> load(const std::string& imagePath, const std::string& dataPath);

  const std::shared_ptr<const ImageSource>& image() const { return image_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  // 1-based; nullptr out of range.
  const SheetFrame* frame(int number) const;
  // The size the frame rectangles refer to (the image may be denser).
  float contentWidth() const { return contentW_; }
  float contentHeight() const { return contentH_; }

 private:
  std::shared_ptr<const ImageSource> image_;
  std::vector<SheetFrame> frames_;
  float contentW_ = 0, contentH_ = 0;
};

enum class LoopDirection { Forward, Bounce };

// "forward" or "bounce"; anything else is forward.
LoopDirection loopDirectionFromName(std::string_view name);

struct SpriteSequence {
  std::string name;
  int start = 1;            // first frame in the sheet
  int count = 1;            // number of frames from `start`
  std::vector<int> frames;  // sheet frames in order; replaces start/count when given
  double time = 0;          // ms for one pass over the frames; 0: one frame per engine frame
  int loopCount = 0;        // passes to play; 0 plays endlessly
  LoopDirection loopDirection = LoopDirection::Forward;
  std::shared_ptr<const ImageSheet> sheet;  // nullptr: the sprite's sheet
};

// Plays one sequence at a time. Timing: with n frames, each frame lasts
// time / n ms. A forward loop shows 1..n; a bounce loop shows 1..n and back
// down to 2, and after its last loop the sprite comes back to frame 1.
// A finished sequence stays on its last frame.
//
// Events (name "sprite", dispatched on the sprite, fields "sequence" and
// "frame"): phase "began" when play() starts it, then at most one per engine
// frame: "next" when the frame changed, "loop" when a loop began again,
// "ended" when the last loop is done. Nothing fires once it is removed.
class Sprite : public DisplayObject {
 public:
  Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences);
  ~Sprite() override;

  Color tint{1, 1, 1, 1};
  void setFillColor(float r, float g, float b, float a = 1) { tint = {r, g, b, a}; }

  // Plays from the current frame (from the start once it has ended).
  void play();
  void pause();
  // Makes the named sequence current at its first frame, paused. False
  // (logged) for an unknown name.
  bool setSequence(std::string_view name);
  // A frame of the current sequence (1..numFrames), keeping play or pause.
  void setFrame(int index);
  bool isPlaying() const { return playing_; }
  // Index in the current sequence (1-based), its frame in the sheet, and
  // the number of frames of the sequence.
  int frame() const { return index_ + 1; }
  int sheetFrame() const;
  int numFrames() const;
  const std::string& sequence() const;
  const std::vector<SpriteSequence>& sequences() const { return sequences_; }

  // Size of the current frame (its untrimmed box).
  float width() const override;
  float height() const override;
  Bounds localBounds() const override { return anchoredRect(width(), height()); }
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;

  // Brings the sprite to the clock time `nowMs`; the clock calls it.
  void update(double nowMs);

 protected:
  void markRemoved() override;

 private:
  const SpriteSequence* current() const;
  const ImageSheet* currentSheet() const;
  const SheetFrame* currentFrame() const;
  int stepsPerLoop() const;
  int indexAtStep(long step) const;
  double frameMs() const;
  void dispatch(const char* phase);
  void detachClock();

  std::shared_ptr<const ImageSheet> sheet_;
  std::vector<SpriteSequence> sequences_;
  int seq_ = 0;
  int index_ = 0;   // in the current sequence
  long step_ = 0;   // steps taken since the sequence began
  double origin_ = 0;  // clock time of step 0
  bool playing_ = false, ended_ = false;
  ListenerId clock_ = 0;
  Runtime* runtime_ = nullptr;
};

// A nullptr sheet is logged and gives no sprite. Sequences without a sheet
// of their own use `sheet`; with no sequences, one named "" covers every
// frame of the sheet.
Ref<Sprite> newSprite(Group* parent, std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences = {});

}  // namespace engine
