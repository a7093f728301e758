// The game tiles of the character menus carry a language-free pictogram; the
// game's name is a text of the layout over the tile's lower part, in every
// language, and a tap on it must still start the tile's game.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/booksystem/bookmanager.h"
#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "core/config.h"
#include "core/libs/xmlparser.h"
#include "engine/input.h"
#include "menus_fixture.h"
#include "scenes/mainmenu.h"
#include "scenes/submenu.h"

namespace app {
namespace {

// The layout's own text for that language, "#" read as a line break;
// nullopt when it has none (the item would fall back to another language).
std::optional<std::string> layoutText(const XmlElement& item, const std::string& language) {
  for (const XmlElement* t : item.children("translation")) {
    if (t->attr("lang") != language || !t->value()) continue;
    std::string text(*t->value());
    for (char& ch : text)
      if (ch == '#') ch = '\n';
    return text;
  }
  return std::nullopt;
}

bool isInside(const engine::DisplayObject* o, const engine::Group* group) {
  for (const engine::DisplayObject* p = o; p; p = p->parent())
    if (p == group) return true;
  return false;
}

class TileCaptionsTest : public testing::MenusTest {
 protected:
  void openMenu(const std::string& character, const std::string& language) {
    gConfig->pLanguage = language;
    if (current() == kSubMenuScene) go(kMainMenuScene);  // a visit builds the menu anew
    engine::Record params;
    params.set("bookId", character);
    go(kSubMenuScene, std::move(params));
  }
  SceneItem* tile(const std::string& game) { return item<SubMenu>(game); }
  SimpleText* caption(const std::string& game) { return dynamic_cast<SimpleText*>(item<SubMenu>(game + "label")); }

  // How many lines the caption takes, against one line of its font.
  static int lineCount(const SimpleText& c) {
    const engine::Text oneLine(engine::TextOptions{"Ag", c.pFont, c.pFontSize, 0, engine::TextAlign::Left});
    return static_cast<int>(c.pMultiLineText->height() / oneLine.height() + 0.5f);
  }
  // The words wider than the caption, which the layout would cut between letters.
  static std::vector<std::string> wordsTooWide(const SimpleText& c) {
    std::vector<std::string> out;
    std::istringstream words(c.getText());
    for (std::string w; words >> w;) {
      const engine::Text t(engine::TextOptions{w, c.pFont, c.pFontSize, 0, engine::TextAlign::Left});
      if (t.width() > c.pWidth) out.push_back(w);
    }
    return out;
  }
};

TEST_F(TileCaptionsTest, EveryTileIsNamedInEveryLanguageOnItsLowerPartInAtMostTwoWholeWordLines) {
  start(kMainMenuScene);
  const std::vector<std::string> languages = gConfig->pAvailableLanguages;
  for (const std::string& language : languages) {
    for (const char* character : kCharacterIds) {
      SCOPED_TRACE(language + " " + character);
      openMenu(character, language);
      for (const std::string& game : characterGames(character)) {
        SCOPED_TRACE(game);
        SceneItem* t = tile(game);
        SimpleText* c = caption(game);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(c, nullptr) << "no caption";
        const auto own = layoutText(*c->pItemXML, language);
        ASSERT_TRUE(own.has_value()) << "no text in this language";
        EXPECT_FALSE(own->empty());
        EXPECT_EQ(c->getText(), *own);

        const engine::Bounds tb = t->pDisplayGroup->contentBounds();
        const engine::Bounds cb = c->pDisplayGroup->contentBounds();
        const engine::Point tileCentre{(tb.xMin + tb.xMax) / 2, (tb.yMin + tb.yMax) / 2};
        EXPECT_GE(cb.xMin, tb.xMin);
        EXPECT_LE(cb.xMax, tb.xMax);
        EXPECT_GE(cb.yMin, tileCentre.y) << "over the pictogram";
        EXPECT_LE(cb.yMax, tb.yMax);
        // The completed mark goes on the lower right corner, over the caption's rows.
        const float markLeft = tileCentre.x + SubMenu::kGameDoneOffset - SubMenu::kGameDoneWidth / 2;
        const float markTop = tileCentre.y + SubMenu::kGameDoneOffset - SubMenu::kGameDoneHeight / 2;
        if (cb.yMax > markTop) {
          EXPECT_LE(cb.xMax, markLeft + 0.5f) << "under the completed mark";
        }

        EXPECT_LE(lineCount(*c), 2) << c->getText();
        EXPECT_TRUE(wordsTooWide(*c).empty()) << c->getText() << ": " << ::testing::PrintToString(wordsTooWide(*c));
      }
    }
  }
  EXPECT_EQ(countLogs("Error"), 0);
}

// The text has no listener: the press reaches the tile beneath it, which
// squashes, keeps the touch and starts its own game.
TEST_F(TileCaptionsTest, ATapOnACaptionStartsItsTilesGameInEveryLanguage) {
  start(kMainMenuScene);
  std::map<std::string, int> standaloneStarts;
  for (const char* character : kCharacterIds) {
    openMenu(character, "en");
    for (const std::string& game : characterGames(character)) {
      const std::string scene = tile(game)->pItemXML->attrOr("scene", "");
      if (!scene.empty()) registerCounting(scene, &standaloneStarts[scene]);
    }
  }

  const std::vector<std::string> languages = gConfig->pAvailableLanguages;
  for (const std::string& language : languages) {
    for (const char* character : kCharacterIds) {
      for (const std::string& game : characterGames(character)) {
        SCOPED_TRACE(language + " " + character + " " + game);
        openMenu(character, language);
        auto ads = std::make_unique<testing::NotingAds>();
        testing::NotingAds* noted = ads.get();
        gAdsManager = std::move(ads);
        SceneItem* t = tile(game);
        SimpleText* c = caption(game);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(c, nullptr);
        engine::Group* tileGroup = t->pDisplayGroup.get();
        const engine::Point p = centreOf(c->pMultiLineText.get());
        const auto hits = runtime().input().objectsAt(p.x, p.y);
        ASSERT_FALSE(hits.empty());
        ASSERT_TRUE(isInside(hits.front(), c->pDisplayGroup.get())) << "the point is not on the caption";

        const std::string scene = t->pItemXML->attrOr("scene", "");
        const int startsBefore = scene.empty() ? 0 : standaloneStarts[scene];
        press(p);
        EXPECT_EQ(runtime().input().focus(1), tileGroup);
        EXPECT_LT(tileGroup->xScale, 1) << "the tile squashes";
        release(p);
        advance(310);
        ASSERT_EQ(noted->calls.size(), 1u);
        if (scene.empty()) {
          EXPECT_EQ(bookManager()->pId, character);
          EXPECT_EQ(bookManager()->getCurrentSceneName(), game);
        } else {
          advance(350);
          EXPECT_EQ(current(), scene);
          EXPECT_EQ(standaloneStarts[scene], startsBefore + 1);
        }
      }
    }
  }
}

// A text with one translation is the same in every language (digits,
// signs); any other must not leave a language to fall back on another.
TEST_F(TileCaptionsTest, EveryTextOfTheMenusAndFirstScreensIsWrittenInEveryLanguage) {
  start(kMainMenuScene);
  const std::vector<std::string> languages = gConfig->pAvailableLanguages;
  std::vector<std::string> layouts = {"resource/mainmenu/mainmenu.xml", "resource/popups/genericpopup.xml",
                                      "resource/parentalgate/parentalgate.xml",
                                      "resource/splash/licensesplash/licensesplash.xml"};
  for (const char* character : kCharacterIds) layouts.push_back(SubMenu::layoutFile(character));

  std::function<void(const XmlElement&, int&)> check = [&](const XmlElement& e, int& texts) {
    for (const XmlElement* child : e.children()) {
      if (child->name() == "item" && child->attr("type") == "simpletext" && child->count("translation") > 1) {
        ++texts;
        for (const std::string& language : languages)
          EXPECT_TRUE(layoutText(*child, language).has_value()) << child->attrOr("id", "") << " in " << language;
      }
      check(*child, texts);
    }
  };
  for (const std::string& file : layouts) {
    SCOPED_TRACE(file);
    auto document = XmlParser().loadFile(file);
    ASSERT_NE(document, nullptr);
    int texts = 0;
    check(*document, texts);
    EXPECT_GT(texts, 0) << "a layout without a translated text";
  }
}

}  // namespace
}  // namespace app
