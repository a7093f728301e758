#pragma once
// The confirmation popup "scenes.genericpopup": a small overlay that asks a
// yes-or-no question (or shows a message with one button), may speak a
// recording, and tells its caller the answer. The music pauses while it is
// open. Parameters, all optional:
//   "callback"         std::function<void(bool)>: true for yes, false for no
//   "message"          std::string, already translated
//   "cancelbuttontext" std::string: its presence alone keeps the no button
//   "okbuttontext"     std::string: has no effect
//   "audioHandler"     engine::SoundHandle: played once when the popup opens
#include <functional>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/scenes.h"

namespace app {

class SceneLayer;

inline constexpr const char* kGenericPopupScene = "scenes.genericpopup";

// The message as the popup shows it. A message written in capitals gets
// only its first letter in capitals; one that already has small letters
// keeps its own case after the first letter (German nouns keep theirs).
// Letters of every script of the app's languages change case.
std::string popupMessageCase(const std::string& message);

class GenericPopup : public engine::Scene {
 public:
  static constexpr const char* kLayoutFile = "resource/popups/genericpopup.xml";
  static constexpr const char* kResourcePath = "resource/popups/";
  static constexpr float kVeilAlpha = 0.8f;

  GenericPopup();
  ~GenericPopup() override;

  void create(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  void onOkButton() { answer(true); }
  void onCancelButton() { answer(false); }

  std::unique_ptr<SceneLayer> pSceneLayer;
  engine::Ref<engine::Rect> pVeil;
  std::function<void(bool)> pCallback;
  engine::SoundHandle pSound;
  int pSoundChannel = 0;
  // One answer per showing: a second button released before the popup
  // has gone does nothing.
  bool pAnswered = false;

 private:
  void answer(bool yes);
  void stopSound();
};

}  // namespace app
