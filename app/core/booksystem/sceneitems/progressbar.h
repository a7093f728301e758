#pragma once
// "progressbar": a vertical bar that fills from the bottom, drawn from four
// fixed images of the common resources and a coloured fill. Layouts drive it
// with the actions "update" and "reset"; games make it directly, reset it
// and fill it with update or updatePercent. It keeps the item contract
// without the item base: no resource-path rule, and its group is not
// anchored, so the bar's centre is the group's origin.
#include <memory>
#include <optional>
#include <string>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "engine/display.h"

namespace app {

// The fill: its vertical scale is how full the bar is; pEndSize its full height.
class ProgressFill : public engine::Rect {
 public:
  ProgressFill(float w, float h) : engine::Rect(w, h), pEndSize(h) {}
  float pEndSize;
};

class ProgressBar : public SceneItem {
 public:
  static constexpr const char* kBackgroundFile = "resource/common/instructions/progressbarbg.png";
  static constexpr const char* kTopFile = "resource/common/instructions/progressbartop.png";
  static constexpr const char* kMaskFile = "resource/common/instructions/progressbarmask.png";
  static constexpr const char* kFrameFile = "resource/common/instructions/progressbarframe.png";
  static constexpr const char* kStarsFile = "resource/particles/stars.json";
  static constexpr const char* kFillColor = "#FDB61F";
  static constexpr float kImageWidth = 98, kImageHeight = 606, kTopHeight = 23;
  static constexpr float kDefaultScale = 0.95f;
  static constexpr float kEmpty = 0.0001f, kLowest = 0.00001f;
  static constexpr double kTweenMs = 300;

  // The group exists from here on; build fills it.
  ProgressBar();

  // A full bar; images come from the resource directory whatever the
  // resource path and base directory say.
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  // Cancels the bar's own transitions, then removes its objects and its
  // group.
  void destroy() override;

  // Empties the bar at once, without stars.
  bool reset() override;
  // Tweens the fill to count / total (at most full) and bursts stars at the
  // level the fill rises from. Missing values stand for 1.
  bool update(std::optional<double> count = std::nullopt, std::optional<double> total = std::nullopt) override;
  // Tweens the fill by that percentage of the whole bar, kept between
  // kLowest and full, without stars.
  void updatePercent(double percent);

  // The fill level, 0 when there is no bar.
  float fraction() const;

  engine::Ref<ProgressFill> pBar;
  engine::Ref<engine::Image> pBarTop;
  engine::Ref<engine::Group> pBarGroup;
  bool pShowParticles = true;

 private:
  // Where the cap's bottom edge sits for a fill level.
  float capY(float fraction) const;
  void stopTweens();
  void tweenTo(float fraction);

  std::shared_ptr<engine::Group> unbuilt_;  // holds the group until build hands it out
  float endSize_ = kImageHeight;
};

}  // namespace app
