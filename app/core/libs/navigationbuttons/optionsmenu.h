#pragma once
// The folding options menu of the series' splash and the main menu: an
// options button in the back button's corner that unfolds its entries (the
// language chooser and the music switch) in a column, and folds them back
// by itself after a while.
#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace app {

struct OptionsMenuEntry {
  // Names the entry and its picture "resource/common/" + file + ".png".
  std::string file;
  // Replaces the entry's own action when set.
  std::function<void()> callback;
};

class OptionsMenu {
 public:
  static constexpr float kButtonWidth = 101, kButtonHeight = 96;
  static constexpr float kEntryWidth = 90.9f, kEntryHeight = 86.4f;
  static constexpr double kFoldMs = 300;
  static constexpr double kAutoFoldMs = 5000;
  static constexpr double kFoldAfterEntryMs = 1000;

  // Told of every fold change with the new folded state.
  using FoldCallback = std::function<void(bool folded)>;

  // Builds the folded menu into parent (the stage when nullptr), at the back
  // button's place. direction "down" unfolds downwards, anything else up.
  OptionsMenu(engine::Group* parent, std::vector<OptionsMenuEntry> entries, FoldCallback callback = {},
              std::string direction = "down");
  ~OptionsMenu();
  OptionsMenu(const OptionsMenu&) = delete;
  OptionsMenu& operator=(const OptionsMenu&) = delete;

  // The two entries both screens give: the language button, then music.
  static std::vector<OptionsMenuEntry> standardEntries();

  struct Button {
    std::string file;
    engine::Ref<engine::Group> group;
    std::function<void()> action;
    float unfoldedY = 0;
    // The music entry's two pictures; only one is visible.
    engine::Ref<engine::Image> musicOn, musicOff;
    engine::TransitionHandle spring;
  };

  engine::Ref<engine::Group> pDisplayGroup;
  engine::Ref<engine::Group> pMainButton;
  std::vector<Button> pButtons;
  engine::Ref<engine::Text> pLanguageButtonLabel;
  bool pIsFolded = true;
  engine::TimerHandle pTimer;
  FoldCallback pCallback;

  void toggleOptions();
  void toggleMusic(Button& entry);
  // Cancels the entries' tweens and the pending timer and removes the group.
  void destroy();

  // The entry made for that file, or nullptr.
  Button* entry(const std::string& file);

 private:
  void addEntry(const OptionsMenuEntry& entry, int index, bool down);
  bool onTouch(engine::Event& e, engine::Group* button, int entryIndex);
  void cancelTimer();
  engine::TransitionHandle mainSpring_;
};

}  // namespace app
