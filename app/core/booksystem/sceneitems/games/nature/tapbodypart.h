#pragma once
// `tapbodypart`: a full-screen picture, a word naming one part of it shown
// and spoken; a tap inside the part's mask is right, a tap elsewhere on the
// picture wrong (the child may try again 2500 ms later). The words and their
// voices may be fixed to one language (`languages/primary`).
#include <memory>
#include <optional>
#include <string>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "engine/display.h"

namespace app {

class TapBodyPart : public GameAbstract {
 public:
  static constexpr const char* kModule = "nature.tapbodypart";
  static constexpr const char* kTouchArea = "tapbodyparts/toucharea.png";
  static constexpr const char* kSpeechFolder = "resource/speech/";
  static constexpr float kPictureX = 666, kPictureY = 480;
  static constexpr float kHintX = 100, kHintY = 100;

  TapBodyPart();
  ~TapBodyPart() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  bool customStartGame() override;
  void nextIteration() override;
  void destroy() override;

  // The voice of the current word, on the voice channel; nothing while the
  // game is finished or without a voice.
  void replayWord();
  void tapPicture();
  void tapArea(float contentX, float contentY);

  std::unique_ptr<SimpleText> pText;
  std::string pVoiceFile;
  std::string pLanguage;
  engine::Ref<engine::Image> pPicture;
  engine::Ref<engine::Image> pTouchArea;

 private:
  void clearPicture();
  void showPicture(const XmlElement& puzzle);
};

SceneItemPtr newTapBodyPartGame();

}  // namespace app
