#pragma once
// `chooseimage`: words of a second language. Every iteration shows a few
// pictures and one word, in capitals and spoken, in a language other than
// the app's; the child touches the picture the word names. A wrong touch
// costs 500 ms and the child tries again on the same pictures.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "engine/display.h"

namespace app {

class ChooseImage : public GameAbstract {
 public:
  static constexpr const char* kModule = "language.chooseimage";
  static constexpr double kWrongDelayMs = 500, kSpringMs = 1000;

  ChooseImage();
  ~ChooseImage() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void destroy() override;

  // The touches of picture `index` of pObjects, and of the audio button.
  bool onTouchObject(engine::Event& event, size_t index);
  bool onTouchAudioButton(engine::Event& event);
  void rightAnswer();
  // Speaks the file, else the right picture's word; nothing while finished.
  void playAudio(const std::optional<std::string>& file = std::nullopt);
  // The word as shown.
  std::string word() const;

  struct Picture {
    engine::Ref<engine::Image> image;
    const XmlElement* pText = nullptr;
    std::string pAudioFile;
    bool right = false;
    bool pressed = false;
    int touchId = 0;
  };

  std::optional<std::string> pLanguage;
  std::unique_ptr<SimpleText> pText;
  engine::Ref<engine::Image> pAudioButton;
  std::vector<const XmlElement*> pObjectsXML;
  int pObjectIndex = 0;  // the play-order cursor, 1-based once used
  std::vector<Picture> pObjects;
  std::vector<engine::Point> pPositions;
  bool pRandom = false, pElastic = true;

 private:
  // Releases the touch and springs back; true when this touch held it.
  bool release(engine::DisplayObject& object, bool& pressed, int touchId, engine::Event& event);
  void buildAudioButton(const XmlElement& element);
  void clearPictures();

  bool audioPressed_ = false;
  int audioTouchId_ = 0;
};

SceneItemPtr newChooseImageGame();

}  // namespace app
