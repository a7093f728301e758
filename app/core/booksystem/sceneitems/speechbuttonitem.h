#pragma once
// "speechbutton": a spoken text that plays when the item is built and again
// at every tap on its area. Its two icons are made and kept hidden; an
// invisible area the size of the larger one takes the taps.
#include <string>

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "engine/audio.h"
#include "engine/timers.h"

namespace app {

class SpeechButtonItem : public SceneItemAbstract {
 public:
  static constexpr double kHideIconsMs = 100;

  SpeechButtonItem() { pType = "speechbutton"; }
  ~SpeechButtonItem() override;
  // Leaves the group hidden; the layer applies `visible` afterwards.
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  // Cancels the pending timer, forgets the speech and stops listening; the
  // group goes with whatever holds it.
  void destroy() override;

  // Plays the speech on the voice channel, interrupting any voice.
  void play();

  struct Icons {
    engine::Ref<engine::Image> paused, playing;
  };
  std::string pSpeech;
  Icons pButton;
  engine::SoundHandle pSoundHandler;
  engine::ListenerId pSoundManagerCallback = 0;  // on the runtime
  engine::TimerHandle pTimer;
  engine::Ref<engine::Rect> pHitArea;

 private:
  void hideIcons();
  void detach();
  engine::ListenerId tapListener_ = 0;
};

}  // namespace app
