#pragma once
// The dig "specialgames.paleontology.digup", opened by the dinosaur menu
// with `dinoId` 1 to 6: the child taps away the patches of ground over the
// bones, then drags each bone onto the base picture, where it snaps in when
// dropped close enough. The dig group's origin is the design area's top-left
// corner, so the scene file's coordinates are used as they are.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/libs/dragfollow.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/instructions/ingamecharacter.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/particledesigner.h"
#include "core/libs/xmlparser.h"
#include "engine/display.h"
#include "engine/timers.h"
#include "specialgames/standalonegame.h"

namespace app {

class DigUp : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.paleontology.digup";
  static constexpr const char* kFolder = "specialgames/paleontology/resource/";
  static constexpr int kDefaultDino = 6, kDinosaurs = 6;
  static constexpr float kDesignWidth = 1332, kDesignHeight = 960;
  static constexpr float kSandWidth = 120, kSandHeight = 51;
  static constexpr double kPatchFadeMs = 200, kBaseDelayMs = 1000, kBaseFadeMs = 1000;
  static constexpr double kHintMs = 500, kHintFadeMs = 500, kSnapMs = 100, kBackMs = 300, kEndMs = 1000;
  static constexpr float kSnapDistance = 100;
  static constexpr const char* kCharacter = "submenulirra";
  static constexpr float kCharacterScale = 0.7f, kCharacterX = 300;
  static constexpr const char* kDigEmitter = "specialgames/paleontology/resource/digemitter.json";
  static constexpr const char* kDigSound = "specialgames/paleontology/resource/dig.mp3";
  static constexpr const char* kMagicSound = "resource/common/sound/magicspell.mp3";
  static constexpr const char* kStarsFile = "resource/particles/stars.json";
  static constexpr const char* kSnapSound = "resource/common/sound/gameok.mp3";
  static constexpr const char* kMissSound = "resource/common/sound/gamesnap.mp3";
  static constexpr const char* kLoseSound = "resource/common/sound/losegame.mp3";
  static constexpr const char* kSkeletonVoice = "paleontology_skeleton.mp3";

  // The dinosaur a `dinoId` stands for: 1 to 6, anything else the default.
  static int dinosaur(std::optional<double> dinoId);

  enum class Phase { Dig, Reveal, Assembly, Done };

  struct Piece {
    engine::Ref<engine::Image> image;
    float pOriginalX = 0, pOriginalY = 0, pFinalX = 0, pFinalY = 0, pOriginalScale = 1;
    std::vector<size_t> pGrounds;  // indices into pPatches
    bool solved = false;
    DragFollow drag;
  };
  struct Patch {
    engine::Ref<engine::Group> group;
    size_t pPiece = 0;
    bool pTouched = false;
  };

  DigUp();
  ~DigUp() override;

  void show(engine::SceneEvent& e) override;

  // A tap on a patch at a content point: the dig effect, and the patch is
  // dug unless it was before.
  void onTouchGround(size_t patch, engine::Point at);
  // A bone is uncovered when every patch of it is dug (a bone without
  // patches always is).
  bool isPieceCompleted(size_t piece) const;
  // Every bone uncovered: the base fades in and the assembly follows.
  void checkProgress();
  void startPhase2();
  bool isGameFinished() const;

  // Where the dinosaur folders lie (tests point it elsewhere).
  std::string pFoldersRoot = kFolder;
  int pDinoId = kDefaultDino;
  std::string pDinoFolder;
  Phase pPhase = Phase::Dig;
  engine::Ref<engine::Image> pBackground;
  engine::Ref<engine::Group> pDigGroup;
  engine::Ref<engine::Image> pBase;
  std::vector<Piece> pPieces;
  std::vector<Patch> pPatches;
  std::unique_ptr<instructions::Tap> pTapHint;
  std::unique_ptr<instructions::Drag> pDragHint;
  std::unique_ptr<InGameCharacter> pCharacter;
  std::vector<particledesigner::ParticleEffect> pEffects;
  engine::TimerHandle pEndTimer;

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void onHide() override;
  void onDestroy() override;

 private:
  void buildScene();
  void digEffect(engine::Point at);
  void onPieceRelease(size_t piece, const DragEnd& end);
  void sound(const std::string& file);
  void destroyHints();
  void cleanUp();

  std::unique_ptr<XmlElement> sceneDocument_;
};

}  // namespace app
