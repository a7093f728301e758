#pragma once
// `penalties`: ten kicks against a goalkeeper. An arrow swings above the
// ball; a touch stops it, holding stretches it (the power), the release
// shoots. Soft shots are saved, hard ones never; each goal swings the arrow
// faster. After the tenth kick the game is completed, whatever the score.
// Everything is judged in frame coordinates, so a shot lands the same on
// every screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/random.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"
#include "engine/transitions.h"

namespace app {

namespace penalties {

inline constexpr engine::Point kBallHome{666, 770};
inline constexpr engine::Point kKeeperHome{666, 440};
// x 371 to 961, y 220 to 620; the posts area 700 by 440 about (666, 380).
inline constexpr engine::Bounds kGoalMouth{371, 220, 961, 620};
inline constexpr engine::Bounds kPosts{316, 160, 1016, 600};

enum class Outcome { OnTarget, Post, Out };
enum class Result { Goal, Saved, Post, Out };

const char* resultName(Result result);
// How far a shot of this power (the arrow's stretch, 1 to 2) goes.
float distance(float power);
// Where a shot lands: the ball's home plus its distance in the arrow's
// direction (rotation 0 points up the screen).
engine::Point target(float rotation, float power);
Outcome outcome(engine::Point t);
// "goal" + "up" or "center" + "left", "center" or "right".
std::string netAnimation(engine::Point t);

using Draw = RandomDraw;
struct KeeperDecision {
  engine::Point dive;  // where the keeper dives
  int delayMs = 0;     // before the dive
  bool saved = false;  // only for a shot on target
};
KeeperDecision keeperDecision(engine::Point t, float d, const Draw& draw);

// The arrow's half-swing time at a swing level.
double swingTime(int level);

}  // namespace penalties

class Penalties : public GameAbstract {
 public:
  static constexpr const char* kModule = "direction.penalties";
  static constexpr int kKicks = 10;
  static constexpr float kSwingLimit = 85;
  static constexpr double kFlightMs = 400, kStretchMs = 1000, kFeedbackMs = 1000, kNextKickMs = 2000;
  static constexpr double kDiveMs = 400, kMarkerPopMs = 1000;
  static constexpr const char* kVoiceFolder = "books/sunset/speech/";

  Penalties();
  ~Penalties() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  bool customStartGame() override;
  void nextIteration() override;
  bool onTouchBall(engine::Event& e);
  void shootBall(float rotation, float power);
  void updateScore(penalties::Result result);
  void resetBall();
  void startArrowRotation();
  void destroy() override;

  // The keeper's draws; randomInt unless a test replaces them.
  penalties::Draw pDraw;

  engine::Ref<engine::Image> pBall, pArrow, pGoalFront;
  engine::Ref<engine::Rect> pPosts, pGoal;
  engine::Ref<SpineObject> pAnimatedGoal;
  engine::Ref<engine::Group> pGoalKeeper;
  engine::Ref<engine::Image> pKeeperStanding, pKeeperDiving;
  engine::Ref<engine::Group> pScore;
  std::vector<engine::Ref<engine::Image>> pMarkers;
  int pSwingLevel = 1;

  struct Shot {
    engine::Point target;
    penalties::Result result;
    std::string netAnimation;  // empty unless a goal
  };
  std::vector<Shot> pShots;  // of the current game, in order

 private:
  void keeperHome();
  void dive(engine::Point k);
  void arrive(const Shot& shot, engine::Point b, float scale);
  void releaseTouch();

  engine::TransitionHandle swing_, stretch_;
  bool listening_ = false;
  std::optional<int> touch_;
};

SceneItemPtr newPenaltiesGame();

}  // namespace app
