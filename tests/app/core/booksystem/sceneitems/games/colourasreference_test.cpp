/*
 * Drives a paint-by-number game through synthetic touches and checks what it paints, judges, hints
 * and logs. The fixture writes masks, pictures, sounds and drawings to a temporary folder, wraps
 * them in the item's XML and builds the game. No drawing is loaded until nextIteration gets an id,
 * so tests call it before they choose a colour and paint. They then read the painted areas, the
 * hint and the recorded events, moving the clock by hand where an outcome is delayed.
 */
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/games/game_events.h"
#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/libs/instructions/tap.h"
#include "engine/resources.h"

namespace app::testing {
namespace {

using colourasreference::Area;
using colourasreference::Button;

// A 300 by 100 drawing of three bands side by side, one mask each: the left
// band needs colour 1, the middle colour 2, the right one stays white.
// Three colour buttons along y = 800.
constexpr float kDrawingX = 600, kDrawingY = 400;

// Integer division picks the band: for column 1, x = 100 to 199 gives 1 and turns white, while 99
// and 200 stay black. Alpha is 255 throughout, so the shape lies in the colour channels, not in
// transparency.
bool writeColumnMask(const std::filesystem::path& file, int column) {
  constexpr int kW = 300, kH = 100;
  std::vector<std::uint8_t> rgba(kW * kH * 4, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &rgba[static_cast<size_t>((y * kW + x) * 4)];
      p[0] = p[1] = p[2] = (x / 100 == column) ? 255 : 0;
      p[3] = 255;
    }
  std::filesystem::create_directories(file.parent_path());
  return engine::savePng(file.string(), kW, kH, rgba.data());
}

struct DrawingItem {
  std::string palette = R"(<color value="#ff0000"/><color value="#00ff00"/>)";
  // Pasted inside the first area's opening tag, so an empty string yields an area with no colour
  // attribute at all.
  std::string firstArea = R"(color="1")";
  bool reference = true;
  int iterations = 1;
  std::string extra = "";  // more children of the item
};

class ColourAsReferenceTest : public ItemsTest {
 protected:
  // Event recording is attached after the build, so events holds what happens from then on.
  // Drawing files are read when nextIteration asks for them, which lets a test overwrite bands.xml
  // after make. The id "missing" is listed among the drawings but gets no file here.
  std::unique_ptr<ColourAsReference> make(const DrawingItem& s = {}) {
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(writeColumnMask(temp("car/mask" + std::to_string(c) + ".png"), c));
    pngTemp("car/lines.png");
    pngTemp("car/swatch.png");
    pngTemp("car/selected.png");
    pngTemp("car/d/bands.png");
    pngTemp("resource/common/check.png");
    writeTemp("snap.wav", wavBytes(50));
    writeTemp("wrong.wav", wavBytes(50));
    const std::string drawing = std::string(R"(<drawing width="300" height="100"><areas><area )") + s.firstArea + R"(>car/mask0.png</area>)"
                                 R"(<area color="2">car/mask1.png</area><area>car/mask2.png</area></areas>)"
                                 R"(<base>car/lines.png</base><palette>)" + s.palette + "</palette></drawing>";
    // "drawing1" is the same, with its own hint point.
    writeTemp("car/d/bands.xml", drawing);
    writeTemp("car/d/drawing1.xml", drawing);
    std::string xml = R"(<item id="game" type="game" iterations=")" + std::to_string(s.iterations) + R"(">)";
    xml += R"(<checkbutton left="1100" top="800" width="100" height="100">check.png</checkbutton>)"
           R"(<sound><file id="snap">snap.wav</file><file id="wrong">wrong.wav</file></sound>)"
           R"(<drawings path="car/d/" left="600" top="400" width="300" height="100">)"
           R"(<drawing id="bands" scalefactor="1"/><drawing id="drawing1"/><drawing id="missing"/></drawings>)"
           R"(<menu><basebutton width="80" height="80">car/swatch.png</basebutton>)"
           R"(<basebuttonselected width="100" height="100">car/selected.png</basebuttonselected><buttons>)"
           R"(<button x="200" y="800" color="#111111"/><button x="400" y="800" color="#222222"/>)"
           R"(<button x="600" y="800" color="#333333"/></buttons></menu>)";
    if (s.reference) xml += R"(<reference scalefactor="0.5" x="1000" y="150"/>)";
    xml += s.extra + "</item>";
    pngTemp("resource/common/play.png");
    auto game = build<ColourAsReference>(parse(xml), "", engine::Dir::Temporary, nullptr, "game");
    // Moved off the origin, so frame and content coordinates differ and a touch sent without
    // conversion would land elsewhere.
    group->x = 666;
    group->y = 480;
    recordGameEvents(*group, events);
    return game;
  }
  engine::Point inFrame(ColourAsReference& game, float x, float y) { return game.pGameGroup->localToContent(x, y); }
  // Colour numbers start at 1, as in the drawing's color attributes, while pButtons starts at 0.
  void choose(ColourAsReference& game, int number) {
    const Button& b = *game.pButtons.at(static_cast<size_t>(number - 1));
    const engine::Point p = inFrame(game, b.group->x, b.group->y);
    touch(1, "began", p.x, p.y);
    touch(1, "ended", p.x, p.y);
  }
  // A tap on the middle of band 0, 1 or 2.
  void paintBand(ColourAsReference& game, int band) {
    // The drawing is 300 wide and centred on x = 600, so it spans 450 to 750 and the middles of
    // bands 0, 1 and 2 are 500, 600 and 700.
    const engine::Point p = inFrame(game, kDrawingX - 100 + 100 * band, kDrawingY);
    tap(p.x, p.y);
  }
  static std::vector<std::optional<int>> numbers(const ColourAsReference& game) {
    std::vector<std::optional<int>> out;
    for (const Area& a : game.pPainted->areas) out.push_back(a.currentNumber);
    return out;
  }
  static engine::Color fillOf(const Area& a) { return a.rect->fill; }
  std::vector<std::string> events;
};

// A check empties the wrongly painted areas and leaves the right ones standing. An area that needs
// no colour is right while blank and wrong once painted.
TEST_F(ColourAsReferenceTest, TheCheckJudgesEveryArea) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> paints;  // colour, band
    bool wins;
    std::vector<std::optional<int>> after;
  };
  const std::optional<int> none;
  // In the last case colour 1 is right on band 0 and stays, but band 1 needs 2, so that band is
  // emptied and the result reads 1, none, none.
  for (const Case& c : {Case{"all right", {{1, 0}, {2, 1}}, true, {1, 2, none}},
                        Case{"the white band painted", {{1, 0}, {2, 1}, {1, 2}}, false, {1, 2, none}},
                        Case{"a band left blank", {{2, 0}}, false, {none, none, none}},
                        Case{"one wrong, one right", {{1, 0}, {1, 1}}, false, {1, none, none}}}) {
    SCOPED_TRACE(c.name);
    events.clear();
    auto game = make();
    game->nextIteration("bands");
    for (auto [colour, band] : c.paints) {
      choose(*game, colour);
      paintBand(*game, band);
    }
    game->checkResult();
    EXPECT_EQ(numbers(*game), c.after);
    // Set by a win and a failure alike; a failure lifts it again shortly after, a win keeps it.
    EXPECT_TRUE(game->pGameFinished);
    for (size_t i = 0; i < c.after.size(); ++i) {
      if (!c.after[i]) {
        EXPECT_EQ(fillOf(game->pPainted->areas[i]), (engine::Color{1, 1, 1, 1})) << i;
      }
    }
    if (c.wins) {
      EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
      advance(2600);
      EXPECT_EQ(events.back(), "gameCompleted");
      EXPECT_TRUE(game->pGameFinished);
    } else {
      EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
      advance(350);
      EXPECT_FALSE(game->pGameFinished);
    }
    game->destroy();
  }
}

// Two guards are covered: no colour selected, and a game held by a failed check. In both cases the
// area keeps its empty number.
TEST_F(ColourAsReferenceTest, NoPaintWithoutAColourNorWhileFinished) {
  auto game = make();
  game->nextIteration("bands");
  paintBand(*game, 0);
  EXPECT_EQ(numbers(*game)[0], std::nullopt);
  EXPECT_EQ(plays("snap"), 0);

  choose(*game, 1);
  paintBand(*game, 0);
  EXPECT_EQ(numbers(*game)[0], std::optional<int>(1));
  EXPECT_EQ(fillOf(game->pPainted->areas[0]), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(plays("snap"), 1);

  game->checkResult();  // fails: finished for 300 ms
  // Choice and paint both fall inside the hold, so colour 1 stays selected and band 1 stays blank.
  choose(*game, 2);
  paintBand(*game, 1);
  EXPECT_EQ(numbers(*game)[1], std::nullopt);
  EXPECT_EQ(game->pSelectedNumber, std::optional<int>(1));
  game->destroy();
}

TEST_F(ColourAsReferenceTest, TheHintGoesFromTheButtonToTheDrawingToTheCheck) {
  auto game = make();
  game->nextIteration("drawing1");
  auto* hint = dynamic_cast<instructions::Tap*>(game->pInstructions.get());
  ASSERT_NE(hint, nullptr);
  // At the button of the first area's colour.
  EXPECT_FLOAT_EQ(hint->pDisplayGroup->x, 200);
  EXPECT_FLOAT_EQ(hint->pDisplayGroup->y, 800);

  // The drawing's own point once a colour is chosen; choosing the selected
  // colour again does nothing.
  choose(*game, 1);
  EXPECT_EQ(game->pSelectedNumber, std::optional<int>(1));
  EXPECT_TRUE(game->pButtons[0]->highlight->isVisible);
  EXPECT_FLOAT_EQ(hint->pDisplayGroup->x, 613);
  // Parks the hint away from its place, so that a second choice of colour 1 would show by moving
  // it back to 613.
  hint->setPosition(0, 0);
  choose(*game, 1);
  EXPECT_FLOAT_EQ(hint->pDisplayGroup->x, 0);
  choose(*game, 2);
  EXPECT_FLOAT_EQ(hint->pDisplayGroup->x, 613);
  EXPECT_FLOAT_EQ(hint->pDisplayGroup->y, 422);
  EXPECT_FALSE(game->pButtons[0]->highlight->isVisible);
  EXPECT_TRUE(game->pButtons[1]->highlight->isVisible);

  // Painting while bands needing a colour stay blank removes the hint; the
  // last of them brings it to the check button, the white band untouched.
  paintBand(*game, 1);
  // Band 0 still needs colour 1 here. The earlier hint pointer is not used past this point; the
  // next hint is looked up afresh.
  EXPECT_EQ(game->pInstructions, nullptr);
  choose(*game, 1);
  paintBand(*game, 0);
  auto* atCheck = dynamic_cast<instructions::Tap*>(game->pInstructions.get());
  ASSERT_NE(atCheck, nullptr);
  EXPECT_FLOAT_EQ(atCheck->pDisplayGroup->x, 1100);
  EXPECT_FLOAT_EQ(atCheck->pDisplayGroup->y, 800);
  // A repaint keeps it.
  paintBand(*game, 0);
  EXPECT_EQ(game->pInstructions.get(), atCheck);
  game->checkResult();
  EXPECT_EQ(game->pInstructions, nullptr);
  game->destroy();
}

// Palette entry n colours button n and fills the reference's areas that ask for n.
TEST_F(ColourAsReferenceTest, ThePaletteTintsTheButtonsAndTheReference) {
  auto game = make();
  game->nextIteration("bands");
  EXPECT_EQ(game->pButtons[0]->colour, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(game->pButtons[1]->colour, (engine::Color{0, 1, 0, 1}));
  // Beyond the palette a button keeps its own colour.
  EXPECT_EQ(game->pButtons[2]->colourText, "#333333");
  EXPECT_NEAR(game->pButtons[2]->swatch->tint.r, 0x33 / 255.f, 1e-4);
  ASSERT_TRUE(game->pReference.alive());
  EXPECT_FLOAT_EQ(game->pReference->xScale, 0.5f);
  EXPECT_FLOAT_EQ(game->pReference->x, 1000);
  // The reference's copy shows the right colours and takes no taps.
  auto* copy = dynamic_cast<engine::Group*>(game->pReference->child(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(dynamic_cast<engine::Rect*>(copy->child(0))->fill, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(dynamic_cast<engine::Rect*>(copy->child(2))->fill, (engine::Color{1, 1, 1, 1}));
  // A colour is selected first, so the silence after the tap is due to the reference and not to a
  // missing choice.
  choose(*game, 1);
  const engine::Point onReference = game->pReference->localToContent(-100, 0);
  tap(onReference.x, onReference.y);
  EXPECT_EQ(plays("snap"), 0);
  game->destroy();
}

// Four palette entries meet three buttons: three are applied and the mismatch is logged. Without a
// colour on the first area there is no button to point at, hence no hint.
TEST_F(ColourAsReferenceTest, ALongPaletteAndAFirstAreaWithoutColour) {
  auto game = make({.palette = R"(<color value="#ff0000"/><color value="#00ff00"/><color value="#0000ff"/>)"
                               R"(<color value="#ffffff"/>)",
                    .firstArea = ""});
  game->nextIteration("bands");
  EXPECT_TRUE(logged("4 colours for 3 buttons"));
  EXPECT_TRUE(logged("has no colour; no hint"));
  EXPECT_EQ(game->pInstructions, nullptr);
  EXPECT_EQ(game->pButtons[2]->colour, (engine::Color{0, 0, 1, 1}));
  game->destroy();
}

// 1.5 is not whole, and 1e10 and -3e12 lie outside a 32-bit int, whose largest value is
// 2147483647. Such an area gets no right number, and the rest of the drawing still loads.
TEST_F(ColourAsReferenceTest, AColourThatIsNoColourNumberLeavesItsAreaWhite) {
  for (const char* colour : {"1.5", "1e10", "-3e12"}) {
    SCOPED_TRACE(colour);
    auto game = make({.firstArea = std::string("color=\"") + colour + "\""});
    clearLogs();
    game->nextIteration("bands");
    ASSERT_TRUE(game->pPainted);
    EXPECT_EQ(game->pPainted->areas[0].rightNumber, std::nullopt);
    EXPECT_EQ(game->pPainted->areas[1].rightNumber, 2);
    EXPECT_TRUE(logged(std::string("has colour \"") + colour + "\", not a colour number"));
    game->destroy();
  }
}

// The largest float is about 3.4e38, so a width of 1e39 does not fit. The drawing is refused with
// a log line.
TEST_F(ColourAsReferenceTest, ADrawingSizePastAFloatIsNoSize) {
  auto game = make();
  writeTemp("car/d/bands.xml", R"(<drawing width="1e39" height="100"><areas><area color="1">car/mask0.png</area>)"
                               R"(</areas><palette><color value="#ff0000"/></palette></drawing>)");
  game->nextIteration("bands");
  EXPECT_FALSE(game->pPainted);
  EXPECT_TRUE(logged("has no areas or no size"));
  game->destroy();
}

// One id is absent from the item's list, the other is listed without a file behind it. Both end
// with no drawing and at least one logged error.
TEST_F(ColourAsReferenceTest, AMissingDrawingLeavesNone) {
  auto game = make();
  for (const char* id : {"nowhere", "missing"}) {
    SCOPED_TRACE(id);
    clearLogs();
    game->nextIteration(id);
    EXPECT_FALSE(game->pPainted);
    EXPECT_GT(countLogs(" - Error: "), 0);
  }
  // Nothing to check, nothing to win.
  game->checkResult();
  game->nextIteration();
  EXPECT_FALSE(game->pPainted);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(game->pGameFinished);
  game->destroy();
}

TEST_F(ColourAsReferenceTest, MoreIterationsAreOneAndAPlayButtonIsLogged) {
  auto game = make({.iterations = 5, .extra = R"(<playbutton left="666" top="480" width="200" height="200">play.png</playbutton>)"});
  EXPECT_EQ(game->pIterations, 1);
  EXPECT_TRUE(logged("one drawing per start"));
  EXPECT_TRUE(logged("a playbutton"));
  // Its release has nothing to set up.
  game->nextIteration();
  EXPECT_FALSE(game->pPainted);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
