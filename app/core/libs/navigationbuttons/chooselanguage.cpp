#include "core/libs/navigationbuttons/chooselanguage.h"

#include <cmath>
#include <map>

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/displayfactories.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/languagereload.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "engine/runtime.h"

namespace app {
namespace {

constexpr float kPanelWidth = 1183, kPanelHeight = 695;
constexpr float kButtonWidth = 234, kButtonHeight = 133;
constexpr float kColumnStep = 270, kRowStep = 150;
constexpr int kPerRow = 4;
constexpr float kLabelWidth = 170;

// Swallows the taps and touches that reach it.
void swallow(engine::DisplayObject& o) {
  o.addEventListener("touch", [](engine::Event&) { return true; });
  o.addEventListener("tap", [](engine::Event&) { return true; });
}

// The language's name centred in 170 units, wrapped between words; a
// single word wider than that is scaled down rather than cut.
engine::Ref<engine::Text> newLabel(engine::Group* parent, const std::string& name) {
  engine::TextOptions label;
  label.text = name;
  label.font = "Montserrat-Bold";
  label.fontSize = 32;
  label.align = engine::TextAlign::Center;
  const bool oneWord = name.find(' ') == std::string::npos;
  if (!oneWord) label.width = kLabelWidth;
  auto text = engine::newText(parent, label);
  if (oneWord && text->width() > kLabelWidth) text->xScale = text->yScale = kLabelWidth / text->width();
  return text;
}

}  // namespace

std::string languageName(const std::string& code) {
  static const std::map<std::string, std::string> kNames = {
      {"en", "English"},  {"es", "Español"},   {"la", "Español (Latino)"}, {"de", "Deutsch"},
      {"fr", "Français"}, {"it", "Italiano"},  {"pt", "Português"},        {"ru", "русский"},
      {"ca", "Català"},   {"uk", "English (GB)"}, {"tr", "Türk"},
  };
  auto it = kNames.find(code);
  return it == kNames.end() ? code : it->second;
}

std::string& ChooseLanguage::target() {
  static std::string name = "scenes.mainmenu";
  return name;
}

void ChooseLanguage::create(engine::SceneEvent& e) {
  if (const std::string* scene = e.params.find<std::string>("scene")) target() = *scene;
  engine::Group* view = this->view();
  const engine::ContentArea& area = engine::rt().content();
  const float cx = area.width / 2, cy = area.height / 2;

  auto veil = engine::newRect(view, cx, cy, area.width, area.height);
  veil->setFillColor(0, 0, 0, 0.7f);
  veil->name = "veil";
  swallow(*veil);

  auto panel = engine::newImage(view, "resource/common/popupbg.png", kPanelWidth, kPanelHeight);
  panel->x = cx;
  panel->y = cy;
  panel->name = "panel";
  swallow(*panel);

  engine::TextOptions title;
  title.text = tr("Language");
  title.font = "Montserrat-Bold";
  title.fontSize = 72;
  auto titleText = engine::newText(view, title, cx, cy - 250);
  titleText->name = "title";

  auto close = newElasticButton(view, "resource/common/closebutton.png", 101, 96, [this] {
    engine::rt().timers().cancel(closeTimer_);
    closeTimer_ = engine::rt().timers().performWithDelay(
        kCloseDelayMs, [](const engine::TimerEvent&) { engine::rt().scenes().hideOverlay(); }, 1, this->lifetime());
  });
  if (close) {
    close->x = cx + 570;
    close->y = cy - 310;
    close->name = "closebutton";
  }

  auto grid = engine::newGroup(view);
  grid->name = "languages";
  grid->anchorChildren = true;
  grid->x = cx;
  grid->y = cy;
  const auto& offered = gConfig ? gConfig->getAvailableLanguages() : std::vector<std::string>{};
  for (size_t i = 0; i < offered.size(); ++i) {
    const std::string code = offered[i];
    auto button = engine::newGroup(grid.get());
    button->name = "language_" + code;
    button->x = float(i % kPerRow) * kColumnStep;
    button->y = std::floor(float(i / kPerRow)) * kRowStep;
    engine::newImage(button.get(), "resource/common/genericbutton.png", kButtonWidth, kButtonHeight);
    auto text = newLabel(button.get(), languageName(code));
    text->setFillColor(0x52 / 255.f, 0xbf / 255.f, 0xe7 / 255.f);
    engine::Group* raw = button.get();
    button->addEventListener("tap", [this, raw, code](engine::Event&) {
      changeLanguage(raw, code);
      return true;
    });
    button->addEventListener("touch", [](engine::Event&) { return true; });
    buttons_.push_back({code, button});
  }
}

void ChooseLanguage::changeLanguage(engine::DisplayObject* button, const std::string& code) {
  // One pick per showing: the first starts the reload.
  if (picked_ || !gConfig) return;
  if (gSoundManager) gSoundManager->playFX("tap");
  if (button) {
    button->xScale = 1.1f;
    button->yScale = 1.1f;
  }
  if (code == gConfig->getLanguage()) {
    engine::rt().scenes().hideOverlay();
    return;
  }
  picked_ = true;
  gConfig->setLanguage(code);
  gConfig->setTextLanguage(code);
  gConfig->setVoiceLanguage(code);
  // Not tied to this overlay: once the language is stored the screens must
  // be rebuilt in it, even if the chooser is closed meanwhile.
  const std::string next = target();
  engine::rt().timers().performWithDelay(kReloadDelayMs, [next](const engine::TimerEvent&) {
    engine::SceneOptions o;
    o.effect = "fade";
    o.time = LanguageReload::kFadeMs;
    o.params.set("scene", next);
    changeScene(kLanguageReloadScene, std::move(o));
  });
}

void ChooseLanguage::hide(engine::SceneEvent& e) {
  if (e.phase != "will") return;
  if (closeTimer_) engine::rt().timers().cancel(closeTimer_);
  closeTimer_ = {};
}

}  // namespace app
