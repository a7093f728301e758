#pragma once
// `photosafari`: sea animals swim, crawl and drift through the depth layers
// of an underwater picture; the icon at the right names the one to
// photograph. A tap on any animal takes a photo of it: a photo of the target
// joins the strip under the icon, any other is thrown out and the search
// goes on. At the end the strip's photos are laid out side by side.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/games/nature/photosafariassetsdata.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"
#include "engine/easing.h"
#include "engine/timers.h"

namespace app {

namespace photosafari {

inline constexpr int kAnimalCount = 9;
inline constexpr std::array<const char*, kAnimalCount> kAnimalIds = {
    "CRAB", "ABYSSFISH", "ORANGEFISH", "PINKFISH", "SEAHORSE", "SEASTAR", "WHALE", "YELLOWFISH", "OCTOPUSS"};

// Where a crab hides and where it peeks out, in the game frame.
struct CrabSpot {
  engine::Point hide, show;
};
// The spots of a layer id ("layer3" to "layer5"); none for other ids.
std::vector<CrabSpot> crabSpots(const std::string& layerId);

// The target chance of the next spawn: a draw below p forces the target and
// leaves p; any other raises p by 5, to at most 30.
struct TargetChance {
  static constexpr int kStart = 10, kStep = 5, kMost = 30;
  int p = kStart;
  // Whether the draw (1 to 100) forces the target.
  bool draw(int roll);
};

// One path of an animal: from start to end in time ms with the easing,
// and its scale at both ends (x; y is its negative, upright).
struct Motion {
  int layer = 3;  // from 1
  engine::Point start, end;
  float startScale = 1, endScale = 1;
  float startAlpha = 1;
  double time = 0, fadeMs = 0;
  engine::EasingFn easing = nullptr;
  // The crab: out at once, back after the stay.
  bool peeks = false;
  double stayMs = 0;
};

}  // namespace photosafari

class PhotoSafari : public GameAbstract {
 public:
  static constexpr const char* kModule = "nature.photosafari";
  static constexpr const char* kDataFile = "safari/animalsdata.json";
  static constexpr const char* kCameraSound = "resource/common/sound/camera.mp3";
  static constexpr int kLayersNeeded = 7;
  static constexpr float kIconY = 320, kStripY = 620, kRightDistance = 110;
  static constexpr float kPhotoWidth = 256.5f, kPhotoHeight = 228, kPhotoTop = -135, kPhotoX = 1;
  static constexpr double kFlashMs = 300, kPhotoWaitMs = 400, kPhotoMoveMs = 500, kJudgeWaitMs = 2000;
  static constexpr double kHintShowMs = 110, kHintHideAfterMs = 10;
  static constexpr double kRowDelayMs = 3000, kRowStepMs = 100, kRowMoveMs = 300, kLastDelayMs = 5000;

  struct Layer {
    engine::Ref<engine::Group> group;
    engine::Ref<engine::Image> picture;
    float factor = 1;
    std::string id;
  };
  struct Animal {
    engine::Ref<SpineObject> spine;
    int k = 0;  // its entry of pAnimals, from 1
    std::string id, skeleton;
    photosafari::Motion motion;
  };

  PhotoSafari();
  ~PhotoSafari() override;

  // Nothing (logged) with fewer than seven layers.
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  bool customStartGame() override;
  void nextIteration() override;
  void destroy() override;

  // One spawn (also run by the spawn timer).
  void spawn();
  // The path of a new animal of the kind, its size s and its on-screen
  // size (w, h) at scale 1; draws its random parts.
  photosafari::Motion motionFor(const std::string& id, float s, float w, float h, int layer);
  void takePhoto(const std::shared_ptr<Animal>& animal);
  void judgePhoto(engine::Ref<engine::Group> photo, bool isTarget);

  std::vector<Layer> pLayers;
  std::vector<std::string> pAnimals;
  int pCursor = 0;  // the target's entry of pAnimals, from 1; 0 before the first
  int pMinCreationTime = 1000, pMaxCreationTime = 2000;
  engine::TimerHandle pSpawnTimer;
  photosafari::TargetChance pChance;
  engine::Ref<engine::Group> pIcon;
  int pIconCursor = 0;
  engine::Ref<engine::Image> pStripBg;
  std::vector<engine::Ref<engine::Group>> pPhotos;
  std::vector<std::string> pOnScreen;
  std::vector<std::shared_ptr<Animal>> pMoving;
  bool pFree = true;  // the hint's: true while it follows no animal

 private:
  void startSpawnTimer();
  void stopSpawnTimer();
  void moveAnimal(const std::shared_ptr<Animal>& animal);
  void followWithHint(const std::shared_ptr<Animal>& animal, bool flies);
  void removeAnimal(const std::shared_ptr<Animal>& animal);
  void layOutStrip();
  engine::Group* layerGroup(int layer) const;
  const XmlElement* photoPosition(int iteration) const;
  bool hintFree() const { return pInstructions && pFree; }
};

SceneItemPtr newPhotoSafariGame();

}  // namespace app
