#pragma once
// The common shell of the standalone game screens: entering (hidden screens
// discarded, the music, the level read back and the chooser, or the start
// veil and the intro voice), the hand-off to the progress store at the end,
// and play again through the re-entry scene. A game derives from it, builds
// its screen in buildScreen and plays from startLevel (games with levels) or
// startPlay.
//
// Nothing of a left screen fires: the screen's lifetime ends as it starts
// to hide, and a game ties its timers, tweens and callbacks to it.
#include <functional>
#include <memory>
#include <optional>

#include "core/libs/displayfactories.h"
#include "core/usersmanagement/playablegame.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/scenes.h"
#include "engine/timers.h"
#include "specialgames/gametable.h"

namespace app {

class StandaloneGame : public engine::Scene, public PlayableGame {
 public:
  static constexpr const char* kPlayButtonImage = "resource/common/playbutton_big.png";
  static constexpr float kPlayButtonSize = 300;
  static constexpr float kVeilAlpha = 0.8f;
  static constexpr double kReplayFadeMs = 300;

  explicit StandaloneGame(const StandaloneGameRow& row);
  ~StandaloneGame() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  const StandaloneGameRow& row() const { return row_; }

  // Play again (the level is not used): to the re-entry scene, which builds
  // the row's replay scene anew.
  void startGame(int level) override;
  // The end: once per visit and only while the screen is the current one.
  // Releases the touch focus the game holds, stops its looping sounds, sets
  // pName and hands the game to the progress store. False when ignored.
  bool endGame(std::optional<CompletionData> data);
  bool hasEnded() const { return ended_; }

  // The white veil over the content area with the play button at the
  // centre; touches reach the game beneath it.
  void showStartVeil();
  // The play button: the veil goes, the voice stops, play starts (level 1
  // for a game with levels).
  void onPlayButton();
  // The row's intro voice from the language's speech folder.
  void playIntroVoice();

  // The screen's own token (engine::Scene::lifetime): alive from creation
  // until the screen starts to hide.
  engine::Lifetime screenLifetime() const { return lifetime(); }
  std::weak_ptr<const void> screenToken() const { return aliveToken(); }

  engine::Ref<engine::Group> pStartVeil;
  engine::Ref<ElasticButton> pPlayButton;

 protected:
  virtual void buildScreen(engine::SceneEvent& e) = 0;
  virtual void startLevel(int level) {}
  virtual void startPlay() {}
  // The game's per-frame step, from now until stopFrameHandler (or the
  // screen's destruction); it never runs once the screen starts to hide.
  void startFrameHandler(std::function<void()> step);
  void stopFrameHandler();
  // A one-shot timer of the screen's in `pending`, which is cancelled
  // first; none fires once the screen starts to hide.
  void scheduleOnce(engine::TimerHandle& pending, double ms, std::function<void()> fn);

  // Ending steps of a game's own.
  virtual void releaseFocus() {}
  virtual void stopLoopingSounds() {}
  virtual void onHide() {}
  virtual void onDestroy() {}

 private:
  void enter();
  void showChooser();

  const StandaloneGameRow& row_;
  bool ended_ = false;
  engine::ListenerId frameListener_ = 0;
};

}  // namespace app
