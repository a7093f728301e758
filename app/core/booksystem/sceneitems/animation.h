#pragma once
// "animation": a sprite cut from one or more image sheets that plays named
// frame sequences: at build (`autoplay`), on the "play" action (with an
// optional delay and a follow-on sequence), or again and again at a fixed
// interval drawn once between two bounds ("playRandomLoop").
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "engine/sprite.h"
#include "engine/timers.h"

namespace app {

class AnimationItem : public SceneItemAbstract {
 public:
  static constexpr double kDefaultFramesSecond = 15;

  AnimationItem() { pType = "animation"; }
  ~AnimationItem() override;

  // Sheets from the resolved path in the base directory; a sheet whose
  // files do not load is logged and left out. Without any usable sheet the
  // group stays empty and the operations do nothing.
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  // Cancels both timers, removes the sprite, forgets the sheets.
  void destroy() override;

  // Parameters: sequence, delay in ms (optional), follow-on (optional).
  // Nothing happens while the sprite plays.
  bool playAnimation(const ActionRecord& action) override;
  // Parameters: sequence, lower and upper bound in ms, follow-on (optional).
  bool playAnimationRandomLoop(const ActionRecord& action) override;
  // Pauses the sprite on its frame; a random loop goes on.
  bool stopAnimation() override;

  // Plays the named sequence from its start and records the follow-on
  // (none clears it). Nothing without a sprite or a name.
  void startAnimation(const std::string& name, const std::optional<std::string>& next = std::nullopt);

  // The interval of a random loop with bounds a and b: a whole number drawn
  // from a + 1 to b when a < b, else b.
  static int randomLoopInterval(int a, int b);

  struct ImageSheets {
    std::map<std::string, std::shared_ptr<const engine::ImageSheet>> byId;
    std::vector<std::shared_ptr<const engine::ImageSheet>> inOrder;
  };

  engine::Ref<engine::Sprite> pMainSprite;
  ImageSheets pImageSheets;
  std::shared_ptr<const engine::ImageSheet> pDefaultImageSheet;
  std::vector<std::string> pSequencesName;
  double pFramesSecond = kDefaultFramesSecond;
  std::optional<std::string> pNextSequence;
  engine::TimerHandle pTimer;
  engine::TimerHandle pRandomTimer;

 private:
  void cancelTimers();
  // Timers die with the item object, whatever destroy did.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
