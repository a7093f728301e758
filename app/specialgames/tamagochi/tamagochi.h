#pragma once
// Dog care "specialgames.tamagochi.tamagochi", brindo's game "tamagochi": a
// guided sequence of care steps for a skeletal dog (shower, soap, second
// shower, comb, bone, ball, food, doctor), then bedtime. Each step's spoken
// instruction arms its button once it has been heard to its end; the step
// brings in a tool to handle or plays the dog's reaction, and the bar fills
// by one eighth per step. There is no way to lose.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/booksystem/sceneitems/progressbar.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/keptsound.h"
#include "core/libs/particledesigner.h"
#include "core/libs/spineobject.h"
#include "core/soundmanager.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/timers.h"
#include "specialgames/standalonegame.h"

namespace app {

class Tamagochi : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.tamagochi.tamagochi";
  static constexpr const char* kFolder = "specialgames/tamagochi/resource/";
  static constexpr float kDogDy = 332, kDogScale = 0.15f;
  static constexpr float kButtonDx = -552, kButtonStep = 166, kButtonDy = -263;
  static constexpr float kButtonWidth = 139, kButtonHeight = 128;
  static constexpr float kBarScale = 0.9f, kBarFromRight = 70, kBarDy = 40;
  static constexpr int kSteps = 8;  // that fill the bar
  static constexpr float kRubTotal = 5000;
  static constexpr float kWaterPerFrame = 0.008f;
  static constexpr double kStepGapMs = 1500, kSleepEndMs = 4000, kSlideMs = 300, kHairWindowMs = 1000;
  static constexpr double kWaterFadeDelayMs = 300, kWaterFadeMs = 2000;
  static constexpr float kMix = 0.3f;

  enum class Step { Init, Shower1, Soap, Shower2, Comb, Bone, Ball, Food, Doctor, Sleep };
  static const char* stepName(Step step);  // "shower1", ...; "" for Init
  // The id of the step's button; "" for none.
  static std::string buttonId(Step step);
  static constexpr std::array<const char*, 7> kButtons = {"shower", "soap", "comb", "bone", "ball", "food", "doctor"};

  struct Button {
    std::string id;
    engine::Ref<engine::Image> image;
    bool takesTouches = false;
    int touchId = 0;
    bool pressed = false;  // held by a finger
  };
  enum class ToolKind { None, Hose, Soap, Comb };
  struct Tool {
    ToolKind kind = ToolKind::None;
    engine::Ref<engine::Group> group;
    particledesigner::ParticleEffect emitter;
    bool takesTouches = false;
  };

  Tamagochi();
  ~Tamagochi() override;

  void show(engine::SceneEvent& e) override;

  void nextState();
  // A "soundManager" notice: counts only for the instruction this step
  // started, once, and only when it ran to its end.
  void onSoundManager(const engine::Event& e);
  // The step's instruction has been heard: its button wakes, or the sleep
  // step starts.
  void onSpeechFinished();
  bool onTouchButton(Button& button, engine::Event& e);
  void createInteractiveObject();
  void createHose();
  void createSoap();
  void createComb();
  bool onHoseTouch(engine::Event& e);
  bool onSoap(engine::Event& e);
  bool onCombTouch(engine::Event& e);
  void onSpineDog(const engine::Event& e);
  // The step's end: rewards, the bar, the tool away and the next step 1500
  // ms later. With slideOut the tool leaves by that movement first.
  void prepareNextState(bool slideOut = false);
  // One frame: the hose's water, the second shower's water fading.
  void step();

  Step current() const { return static_cast<Step>(pIndex - 1); }
  Button* button(const std::string& id);
  // The "Water" slot's alpha (0 without a dog).
  float waterAlpha();
  float slotAlpha(const char* slot);

  int pIndex = 1;  // 1 on Init
  bool pArmed = false;       // this step's instruction has been heard
  bool pStepEnded = false;   // this step has run its end
  bool pSpraying = false;
  float pRubbing = 0;
  engine::Ref<SpineObject> pDog;
  engine::Point pDogPlace{};
  std::array<Button, 7> pButtons;
  Tool pTool;
  std::unique_ptr<instructions::Tap> pTapHint;
  std::unique_ptr<instructions::Drag> pDragHint;
  std::unique_ptr<ProgressBar> pProgressBar;
  KeptSound pShowerSound, pDogSound;
  // The instruction this step started: its voice and the sound the mixer
  // plays for it, which the "soundManager" notice names as its handler.
  VoiceHandle pInstruction;
  engine::SoundHandle pInstructionSound;
  engine::TimerHandle pStepTimer, pHairTimer;

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void releaseFocus() override;
  void stopLoopingSounds() override;
  void onHide() override;
  void onDestroy() override;

 private:
  void makeDog(const std::string& file, const char* animation = nullptr);
  // The tool's group at `at`: its picture (name + ".png") and its emitter,
  // stopped, at emitterAt from the picture's centre.
  void makeTool(ToolKind kind, const char* name, float width, float height, engine::Point at, const char* emitterFile,
                engine::Point emitterAt);
  // Slides the tool to x; then its drag hint (ends as offsets from where it
  // rests) and it takes touches.
  void slideIn(float toX, engine::Point hintFrom, engine::Point hintTo);
  // The drag hand, 500 ms a way, staying visible on its way back.
  void startDragHint(engine::Point from, engine::Point to);
  void setSlots(std::initializer_list<const char*> slots, float alpha);
  void caress();
  void destroyHints();
  void removeTool();
  void cleanUp();
  void stopListening();
  engine::Point centre() const;

  engine::ListenerId frameListener_ = 0;
  engine::ListenerId soundListener_ = 0;
  int toolTouch_ = 0;
  bool toolFocused_ = false;
  engine::Point grab_{}, lastPoint_{};
  bool hairWindow_ = false;
  double waterFadeStart_ = -1;  // the second shower's fade, from this clock time
  bool started_ = false;
};

}  // namespace app
