#pragma once
// `pixels`: a large still shown in coarse blocks that slowly grow finer,
// beside three small pictures; the child taps the small one that shows the
// same image. A pick clears the large picture in 2000 ms, then judges; a
// wrong pick brings a new picture for the same iteration.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "engine/display.h"

namespace app {

namespace pixels {
struct Button {
  engine::Ref<engine::Image> image;
  int pId = 0;  // 1 shows the large picture's image
};
}  // namespace pixels

class Pixels : public GameAbstract {
 public:
  static constexpr const char* kModule = "perception.pixels";
  static constexpr const char* kStatementMask = "pixels/statementmask.png";
  static constexpr const char* kButtonMask = "pixels/buttonmask.png";
  static constexpr const char* kMagicSpell = "resource/common/sound/magicspell.mp3";
  static constexpr int kStills = 24;
  static constexpr float kStatementWidth = 834, kStatementHeight = 628;
  static constexpr float kStatementX = 459, kStatementY = 476;
  static constexpr float kButtonScale = 0.27f;
  static constexpr float kSlotX = 1047;
  static constexpr float kSlotY[3] = {239, 477, 714};
  static constexpr float kBlockStart = 70, kBlockSlow = 50, kBlockClear = 1;
  static constexpr double kSlowFallMs = 10000, kClearMs = 2000, kJudgeMs = 2000, kWrongNextMs = 2000;
  static constexpr double kFadeMs = 300, kOthersFadeMs = 200;

  Pixels();
  ~Pixels() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  // Fades the previous iteration out, then nextIteration2.
  void nextIteration() override;
  void nextIteration2();
  void onTapButton(pixels::Button& button);
  void destroy() override;

  std::vector<int> pImagesIds;
  int pCursor = 0;  // 1-based place of pImagesIds; 0 before the first
  engine::Ref<engine::Image> pStatement;
  std::vector<std::unique_ptr<pixels::Button>> pButtons;

 private:
  std::string stillFile(int place) const;
  void clearIteration();
  // The tag of the slow fall of the block size, this game's own.
  std::string fallTag() const;
};

SceneItemPtr newPixelsGame();

}  // namespace app
