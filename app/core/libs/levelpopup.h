#pragma once
// The level-choice overlays: a dimmed backdrop that swallows touches, a
// panel that pops in with one button per entry, and one pick per showing,
// after which the panel flies off the top and the member's own step runs.
// The members differ only in the record they are built from: the standalone
// games' level choosers and the in-book games' choosers are rows of it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"
#include "engine/record.h"
#include "engine/scenes.h"

namespace app {

struct LevelPopupEntry {
  int number = 0;        // from 1; opened by the stored level
  std::string id;        // what the pick hands on: the number as text unless given
  engine::Point place;   // from the panel's centre
};

// `count` entries in rows of `columns`: entry i at first + ((i - 1) mod
// columns) x step.x, first.y + floor((i - 1) / columns) x step.y; the
// entries of a short last row moved one step right when asked.
std::vector<LevelPopupEntry> levelPopupGrid(int count, int columns, engine::Point first, engine::Point step,
                                            bool shiftShortLastRow);

struct LevelPopupImage {
  std::string file;
  float width = 0, height = 0;
};

struct LevelPopupPick {
  engine::Record params;  // the overlay's parameters, copied
  LevelPopupEntry entry;
};

struct LevelPopupMember {
  enum class Opening { UpToStoredPlusOne, All };
  enum class Music { PlayInGame, Stop, None };

  std::string sceneName;
  std::string panelImage = "resource/common/popupbg.png";
  float panelWidth = 1183, panelHeight = 695;
  std::vector<LevelPopupEntry> entries;
  // The images of an entry, centred on it, open or closed; without it the
  // entry is "Level n" on the generic button.
  std::function<std::vector<LevelPopupImage>(const LevelPopupEntry&, bool open)> look;
  Opening opening = Opening::UpToStoredPlusOne;
  float closedAlpha = 0.6f;  // of a closed entry, which answers nothing
  // Closes entries the stored level would open (say, beyond what the caller
  // can play); every entry stays as the opening says without it.
  std::function<bool(const engine::Record& params, const LevelPopupEntry&)> available;
  std::string progressBook, progressGame;
  Music music = Music::None;
  std::string promptVoice;  // spoken as the overlay appears; empty for none
  // Runs when the fly-up ends; it hides the overlay itself. It must not
  // keep the overlay: it may outlive it.
  std::function<void(const LevelPopupPick&)> afterPick;
};

// The standalone games' step: through the ads hook, whose continuation
// calls the `callback` parameter (a std::function<void(int)>) with the
// level, then a 300 ms fade out. Without a callback nothing starts (logged).
std::function<void(const LevelPopupPick&)> levelPopupStartThroughAds();

class LevelPopup : public engine::Scene {
 public:
  static constexpr const char* kButtonImage = "resource/common/genericbutton.png";
  static constexpr float kButtonWidth = 198.9f, kButtonHeight = 113.05f;
  static constexpr const char* kFont = "Montserrat-Bold";
  static constexpr float kFontSize = 32, kTextWidth = 170;
  static constexpr const char* kTextColor = "#52bfe7";
  static constexpr float kBackdropAlpha = 0.7f;
  static constexpr float kStartScale = 0.00001f, kShownScale = 0.9f;
  static constexpr double kFadeInMs = 200, kGrowMs = 1000, kSpringMs = 1000;
  static constexpr float kFlyUp = 800;
  static constexpr double kFlyUpMs = 300;
  static constexpr const char* kInGameMusic = "ingame1";

  explicit LevelPopup(LevelPopupMember member);
  ~LevelPopup() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  struct Button {
    engine::Ref<engine::Group> group;
    LevelPopupEntry entry;
    bool open = false;
  };

  const LevelPopupMember& member() const { return member_; }
  engine::Record pParams;
  int pStoredLevel = 0;
  bool pPickEnabled = true;
  engine::Ref<engine::Rect> pBackdrop;
  engine::Ref<engine::Group> pPanel;
  std::vector<Button> pButtons;

 private:
  void buildButton(const LevelPopupEntry& entry);
  bool onButtonTouch(size_t index, engine::Event& e);
  void flyUp(size_t index);

  LevelPopupMember member_;
  float centreY_ = 0;
};

void registerLevelPopup(engine::SceneManager& scenes, LevelPopupMember member);

}  // namespace app
