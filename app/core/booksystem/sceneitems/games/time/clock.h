#pragma once
// `clock`: an hour is spoken and shown as a label; the child turns the hour
// hand of the clock face to it and presses the check button.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "engine/display.h"
#include "engine/geometry.h"
#include "engine/timers.h"

namespace app {

namespace clockgame {

// The hours that can be asked, in 24-hour form.
inline const std::vector<int> kSolutions = {7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

// The hour an entry shows on the face: 19 is 7.
int faceHour(int entry);
// The direction of a point seen from the pivot, in degrees clockwise from
// straight up, from 0 up to but not including 360.
float clockAngle(engine::Point pivot, engine::Point at);
// A rotation kept from 0 to 360.
float normalised(float rotation);
// The hour a hand let go at the rotation comes to rest on: 0 to 12, halves
// up.
int restingHour(float rotation);
// The hour step the hand is in while dragged.
int hourStep(float rotation);

}  // namespace clockgame

class Clock : public GameAbstract {
 public:
  static constexpr const char* kModule = "time.clock";
  static constexpr const char* kClac = "clac";
  static constexpr float kHangAt = 0.9f;  // of the hand's height from its top
  static constexpr double kTurnMs = 300, kRepeatMs = 3500;
  static constexpr float kHintRadius = 100, kHintCentreShift = 30;
  static constexpr double kHintDuration = 500;

  struct HoursHand {
    engine::Ref<engine::Image> image;
    int pHour = 12;
    std::optional<int> pLastHour;
    float pCurrentAngle = 0;
  };

  Clock();
  ~Clock() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void checkResult() override;
  void destroy() override;
  // Speaks the asked hour again and opens the game.
  void repeatAudio();
  // The touch handler of the hand, with the point in the game frame.
  bool onTouchHand(engine::Event& event);
  // The entry at the cursor, 0 before the first.
  int askedEntry() const;

  HoursHand pHoursHand;
  engine::Point pPivot;
  std::unique_ptr<SimpleText> pHourLabel;
  std::vector<int> pSolutions;
  // Never reset by a start: a replay goes on along the list, from its
  // first entry again after the last.
  int pIndex = 0;
  // The repetition after a wrong check; a newer check or the next hour
  // drops it.
  engine::TimerHandle pRepeatTimer;

 private:
  void cancelRepeat();
  bool held_ = false;
  int heldTouch_ = 0;
};

SceneItemPtr newClockGame();

}  // namespace app
