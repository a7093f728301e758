#include "core/libs/levelpopup.h"

#include <utility>

#include "core/ads/adshook.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/squash.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {
namespace {

constexpr const char* kTag = "[Level Popup]";

bool swallow(engine::Event&) { return true; }

}  // namespace

std::vector<LevelPopupEntry> levelPopupGrid(int count, int columns, engine::Point first, engine::Point step,
                                            bool shiftShortLastRow) {
  std::vector<LevelPopupEntry> entries;
  if (columns < 1) return entries;
  const int lastRowStart = (count - 1) / columns * columns + 1;
  const bool shortLastRow = count % columns != 0;
  for (int i = 1; i <= count; ++i) {
    LevelPopupEntry entry;
    entry.number = i;
    entry.id = std::to_string(i);
    entry.place.x = first.x + static_cast<float>((i - 1) % columns) * step.x;
    entry.place.y = first.y + static_cast<float>((i - 1) / columns) * step.y;
    if (shiftShortLastRow && shortLastRow && i >= lastRowStart) entry.place.x += step.x;
    entries.push_back(entry);
  }
  return entries;
}

std::function<void(const LevelPopupPick&)> levelPopupStartThroughAds() {
  return [](const LevelPopupPick& pick) {
    // Copies only: the continuation may run after the overlay is gone.
    const auto* found = pick.params.find<std::function<void(int)>>("callback");
    std::function<void(int)> callback = found ? *found : nullptr;
    const int level = pick.entry.number;
    auto start = [callback, level] {
      if (!callback) {
        engine::log(std::string(kTag) + " - Error: no callback to start level " + std::to_string(level));
        return;
      }
      callback(level);
    };
    if (gAdsManager)
      gAdsManager->show("interstitial", "startgame", start);
    else
      engine::log(std::string(kTag) + " - Error: no ads hook; level " + std::to_string(level) + " does not start");
    engine::rt().scenes().hideOverlay("fade", 300);
  };
}

LevelPopup::LevelPopup(LevelPopupMember member) : member_(std::move(member)) {}
LevelPopup::~LevelPopup() = default;

void LevelPopup::create(engine::SceneEvent& e) {
  pParams = e.params;
  const engine::ContentArea& area = engine::rt().content();
  const float cx = area.width / 2, cy = area.height / 2;
  centreY_ = cy;
  engine::Group* root = view();

  pBackdrop = engine::newRect(root, cx, cy, area.width, area.height);
  pBackdrop->setFillColor(0, 0, 0);
  pBackdrop->alpha = kBackdropAlpha;
  pBackdrop->name = "backdrop";
  pBackdrop->addEventListener("touch", swallow);
  pBackdrop->addEventListener("tap", swallow);

  pPanel = engine::newGroup(root);
  engine::Group* panel = pPanel.get();
  panel->name = "panel";
  panel->x = cx;
  panel->y = cy;
  panel->xScale = panel->yScale = kStartScale;
  panel->alpha = 0;
  engine::newImage(panel, member_.panelImage, member_.panelWidth, member_.panelHeight);

  if (member_.opening == LevelPopupMember::Opening::UpToStoredPlusOne && gProgressManager)
    pStoredLevel = gProgressManager->getGameLevel(member_.progressBook, member_.progressGame);
  for (const LevelPopupEntry& entry : member_.entries) buildButton(entry);

  if (gSoundManager) {
    if (member_.music == LevelPopupMember::Music::PlayInGame)
      gSoundManager->playMusic(kInGameMusic, SoundManager::kLoopForever);
    else if (member_.music == LevelPopupMember::Music::Stop)
      gSoundManager->stopMusic();
  }
}

void LevelPopup::buildButton(const LevelPopupEntry& entry) {
  const bool open =
      (member_.opening == LevelPopupMember::Opening::All || entry.number <= pStoredLevel + 1) &&
      (!member_.available || member_.available(pParams, entry));
  auto group = engine::newGroup(pPanel.get());
  engine::Group* g = group.get();
  g->name = "entry" + entry.id;
  g->x = entry.place.x;
  g->y = entry.place.y;
  if (member_.look) {
    for (const LevelPopupImage& image : member_.look(entry, open))
      engine::newImage(g, image.file, image.width, image.height);
  } else {
    engine::newImage(g, kButtonImage, kButtonWidth, kButtonHeight);
    engine::TextOptions text;
    text.text = "Level " + std::to_string(entry.number);
    text.font = kFont;
    text.fontSize = kFontSize;
    text.width = kTextWidth;
    text.align = engine::TextAlign::Center;
    auto label = engine::newText(g, text);
    const engine::Color c = hex2rgb(kTextColor);
    label->setFillColor(c.r, c.g, c.b, c.a);
  }
  if (open) {
    const size_t index = pButtons.size();
    std::weak_ptr<int> alive = aliveToken();
    g->addEventListener("touch", [this, alive, index](engine::Event& ev) {
      return !alive.expired() && onButtonTouch(index, ev);
    });
  } else {
    g->alpha = member_.closedAlpha;
  }
  pButtons.push_back({group, entry, open});
}

bool LevelPopup::onButtonTouch(size_t index, engine::Event& e) {
  if (!pPickEnabled || index >= pButtons.size()) return true;
  engine::Group* g = pButtons[index].group.get();
  if (!g) return true;
  auto& input = engine::rt().input();
  if (e.phase == "began") {
    input.setFocus(g, e.id);
    engine::rt().transitions().cancel(g);
    squash(*g);
  } else if ((e.phase == "ended" || e.phase == "cancelled") && input.focus(e.id) == g) {
    input.setFocus(nullptr, e.id);
    pPickEnabled = false;
    springBack(pButtons[index].group, kSpringMs);
    if (gSoundManager) gSoundManager->playFX("tap");
    flyUp(index);
  }
  return true;
}

void LevelPopup::flyUp(size_t index) {
  engine::Tween up;
  up.set("y", centreY_ - kFlyUp);
  up.time = kFlyUpMs;
  up.easing = engine::easing::inBack;
  std::weak_ptr<int> alive = aliveToken();
  LevelPopupPick pick{pParams, pButtons[index].entry};
  auto afterPick = member_.afterPick;
  up.onComplete = [alive, pick = std::move(pick), afterPick](engine::DisplayObject*) {
    if (alive.expired()) return;
    if (afterPick)
      afterPick(pick);
    else
      engine::rt().scenes().hideOverlay();
  };
  engine::rt().transitions().to(pPanel, std::move(up));
}

void LevelPopup::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    if (!member_.promptVoice.empty() && gSoundManager) gSoundManager->directPlayVoiceOff(member_.promptVoice);
    return;
  }
  if (e.phase != "did" || !pPanel) return;
  auto& transitions = engine::rt().transitions();
  engine::Tween fadeIn;
  fadeIn.set("alpha", 1);
  fadeIn.time = kFadeInMs;
  transitions.to(pPanel, std::move(fadeIn));
  engine::Tween grow;
  grow.set("xScale", kShownScale).set("yScale", kShownScale);
  grow.time = kGrowMs;
  grow.easing = engine::easing::outElastic;
  transitions.to(pPanel, std::move(grow));
}

void LevelPopup::hide(engine::SceneEvent& e) {
  if (e.phase != "will") return;
  if (engine::Group* panel = pPanel.get()) engine::rt().transitions().cancel(panel);
}

void LevelPopup::destroy(engine::SceneEvent&) {
  if (engine::Group* panel = pPanel.get()) engine::rt().transitions().cancel(panel);
}

void registerLevelPopup(engine::SceneManager& scenes, LevelPopupMember member) {
  const std::string name = member.sceneName;
  scenes.registerScene(name, [member = std::move(member)] { return std::make_unique<LevelPopup>(member); });
}

}  // namespace app
