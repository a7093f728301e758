#pragma once
// The language chooser overlay: one button per offered language. A pick of
// another language stores it and goes through the language reload to the
// target screen; a pick of the current one only closes the chooser.
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/scenes.h"
#include "engine/timers.h"

namespace app {

inline constexpr const char* kChooseLanguageScene = "core.libs.navigationbuttons.chooselanguage";

// The name shown for a language code; the code itself when unknown.
std::string languageName(const std::string& code);

class ChooseLanguage : public engine::Scene {
 public:
  static constexpr double kCloseDelayMs = 100;
  static constexpr double kReloadDelayMs = 200;

  void create(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;

  // A tap on the button of that language.
  void changeLanguage(engine::DisplayObject* button, const std::string& code);

  struct LanguageButton {
    std::string code;
    engine::Ref<engine::Group> group;
  };
  const std::vector<LanguageButton>& buttons() const { return buttons_; }

  // The screen reached after a change; given once by the parameter `scene`,
  // remembered for later openings without it.
  static std::string& target();

 private:
  std::vector<LanguageButton> buttons_;
  engine::TimerHandle closeTimer_;
  bool picked_ = false;
};

}  // namespace app
