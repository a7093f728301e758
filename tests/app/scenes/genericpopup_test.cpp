/*
 * Checks how a popup message is recased and how the yes/no popup behaves as an overlay on the
 * running main menu. The fixture starts the menu with its music on, open() packs the popup's
 * settings into a record and waits out the fade, and the callback collects the answers in one
 * shared vector. The tests then tap screen positions and compare the answers, the current overlay,
 * the music and the voice channel.
 */
#include "scenes/genericpopup.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/simpletext.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "menus_fixture.h"
#include "scenes/mainmenu.h"

namespace app {
namespace {

// Text written wholly in capitals is lowered after its first character, while text that already
// mixes cases keeps its inner capitals and at most gains a capital at the start. In "¿SEGURO?" the
// first character has no case, so the S behind it is lowered too. The accented, Cyrillic and Greek
// rows fail if the casing handles only ASCII letters.
TEST(PopupMessageCase, CapitalsBecomeASentenceAndWrittenCaseIsKept) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"ARE YOU SURE?", "Are you sure?"},
      {"Are you sure you want to delete your drawing?", "Are you sure you want to delete your drawing?"},
      {"Möchtest du deine Zeichnung löschen?", "Möchtest du deine Zeichnung löschen?"},  // nouns keep their capitals
      {"are you sure?", "Are you sure?"},
      {"¿SEGURO?", "¿seguro?"},  // the first character is "¿"
      {"ÊTES-VOUS SÛR ?", "Êtes-vous sûr ?"},
      {"ВЫ УВЕРЕНЫ?", "Вы уверены?"},
      {"ÉTES-VOUS SÛR ?", "Étes-vous sûr ?"},
      {"ΕΊΣΑΙ ΣΊΓΟΥΡΟΣ;", "Είσαι σίγουρος;"},
      {"élan", "Élan"},
      {"", ""},
      {"OK", "Ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(popupMessageCase(c.message), c.shown) << c.message;
}

class GenericPopupTest : public testing::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    start(kMainMenuScene);
    // Later checks that the popup silences the music mean something only if it was playing
    // beforehand.
    ASSERT_TRUE(musicPlaying());
  }
  struct Shown {
    std::optional<std::string> message, cancel;
    bool withCallback = true;
    engine::SoundHandle sound = {};
  };
  // An empty optional leaves its key out of the record altogether, which is how a test asks for a
  // popup without a cancel text. The 350 ms outlast the 300 ms fade, so the popup is fully shown
  // on return.
  void open(const Shown& s) {
    engine::Record params;
    if (s.withCallback) params.set("callback", std::function<void(bool)>([this](bool yes) { answers.push_back(yes); }));
    if (s.message) params.set("message", *s.message);
    if (s.cancel) params.set("cancelbuttontext", *s.cancel);
    params.set("okbuttontext", std::string("Yes"));
    if (s.sound) params.set("audioHandler", s.sound);
    runtime().scenes().showOverlay(kGenericPopupScene, engine::SceneOptions{"fade", 300, params, false});
    advance(350);
  }
  // Gives null when no popup is the current overlay. button() uses the result directly, so call it
  // only while the popup is open.
  GenericPopup* popup() { return dynamic_cast<GenericPopup*>(runtime().scenes().overlay()); }
  engine::Group* button(const std::string& id) {
    auto found = popup()->pSceneLayer->getItemById(id);
    return found ? found->item->pDisplayGroup.get() : nullptr;
  }
  // Callers check the answer and the closed overlay right afterwards, so the 310 ms must cover
  // both.
  void tapButton(const std::string& id) {
    tapAt(centreOf(button(id)));
    advance(310);
  }
  std::vector<bool> answers;
};

TEST_F(GenericPopupTest, TwoButtonsAnswerYesOrNoWhileTheMusicWaits) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    // Both rounds share the fixture. Without this the second round would hold {true, false}
    // instead of {false}.
    answers.clear();
    open({"ARE YOU SURE?", "No"});
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(musicPlaying());
    EXPECT_TRUE(button("nobutton")->isVisible);
    auto* text = popup()->pSceneLayer->getItem<SimpleText>("message");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "Are you sure?");
    if (yes) {
      ASSERT_TRUE(render());
      screenshot("popup.png");
    }

    tapButton(yes ? "yesbutton" : "nobutton");
    EXPECT_EQ(answers, std::vector<bool>{yes});
    EXPECT_EQ(runtime().scenes().overlayName(), "");
    EXPECT_TRUE(musicPlaying());
  }
}

TEST_F(GenericPopupTest, WithoutACancelTextOnlyYesShowsBetweenTheTwoPlaces) {
  open({std::nullopt, "No"});
  // The first popup serves only to measure the two places. Had they been at x 400 and 600, the
  // lone yes button would be expected at 500, on the same height.
  const engine::Point yesPlace = centreOf(button("yesbutton")), noPlace = centreOf(button("nobutton"));
  runtime().scenes().hideOverlay();
  advance(50);

  open({std::nullopt, std::nullopt});
  EXPECT_FALSE(button("nobutton")->isVisible);
  const engine::Point yes = centreOf(button("yesbutton"));
  EXPECT_NEAR(yes.x, (yesPlace.x + noPlace.x) / 2, 0.01);
  EXPECT_NEAR(yes.y, yesPlace.y, 0.01);
  tapAt(noPlace);  // the hidden button takes no touch
  advance(310);
  EXPECT_TRUE(answers.empty());
  tapButton("yesbutton");
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(GenericPopupTest, TheVeilSwallowsTouchesAndOnlyTheFirstAnswerCounts) {
  open({"Are you sure you want to delete your drawing?", "No"});
  EXPECT_EQ(popup()->pSceneLayer->getItem<SimpleText>("message")->getText(),
            "Are you sure you want to delete your drawing?");
  // A corner of the screen, over the main menu's album button.
  tapAt({runtime().content().width - 5, runtime().content().height - 5});
  // A touch that got through to the album button would have opened the album by now, and the
  // overlay name below would differ.
  advance(700);
  EXPECT_EQ(runtime().scenes().overlayName(), kGenericPopupScene);

  tapAt(centreOf(button("yesbutton")));
  advance(100);
  // This comes 100 ms after the first tap, well inside the 310 ms that tapButton() allows, so it
  // reaches a popup that has taken an answer but may not have finished closing.
  tapAt(centreOf(button("nobutton")));
  advance(400);
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(GenericPopupTest, WithoutCallbackTheButtonsOnlyClose) {
  Shown s{"QUESTION", "No"};
  s.withCallback = false;
  open(s);
  tapButton("nobutton");
  EXPECT_EQ(runtime().scenes().overlayName(), "");
  EXPECT_TRUE(musicPlaying());
}

// The recording plays once when the popup opens; an answer stops it, while
// the back button closes the popup with no answer and leaves it playing.
TEST_F(GenericPopupTest, TheRecordingAndTheBackButton) {
  engine::SoundHandle voice = runtime().audio()->loadSound("resource/speech/en/main_menu.mp3");
  ASSERT_TRUE(voice);
  auto channelOf = [&] { return popup() ? popup()->pSoundChannel : 0; };

  open({"Sure?", "No", true, voice});
  // The number is kept because channelOf() falls back to 0 once the popup has closed, and the
  // channel is still examined after that.
  const int channel = channelOf();
  ASSERT_GT(channel, 4) << "a free channel";
  EXPECT_TRUE(mixer().isChannelPlaying(channel));
  tapButton("yesbutton");
  EXPECT_FALSE(mixer().isChannelPlaying(channel));

  open({"Sure?", "No", true, voice});
  const int again = channelOf();
  ASSERT_TRUE(mixer().isChannelPlaying(again));
  gBackButton->pDisplayGroup->isVisible = true;  // the main menu hides it
  gBackButton->pDisplayGroup->toFront();
  tapAt(centreOf(gBackButton->pDisplayGroup.get()));
  advance(600 + 350);
  EXPECT_EQ(runtime().scenes().overlayName(), "");
  // The one entry is the yes from the first popup, so an answer from the back button would make it
  // two.
  EXPECT_TRUE(answers.size() == 1) << "no answer from the back button";
  EXPECT_TRUE(musicPlaying());
  EXPECT_TRUE(mixer().isChannelPlaying(again));
}

}  // namespace
}  // namespace app
