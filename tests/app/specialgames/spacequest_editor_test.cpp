#include "specialgames/spacequest/leveleditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scenes/menus_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/spacequest/spacequestlevel.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Editor = SpaceQuestLevelEditor;

class SpaceQuestEditorTest : public MenusTest {
 protected:
  void open() {
    if (!started_) {
      start("scenes.mainmenu");
      started_ = true;
    }
    go(Editor::kSceneName);
    ASSERT_EQ(current(), Editor::kSceneName);
  }
  Editor* editor() { return screen<Editor>(); }
  std::string path(const std::string& name) { return documentsDir() + "/" + name; }
  void write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(runtime().files().write(path(name), text));
  }
  json saved() {
    auto text = runtime().files().read(path(Editor::kFileName));
    return text ? json::parse(*text, nullptr, false) : json();
  }
  size_t entryOf(const std::string& file) {
    for (size_t i = 0; i < editor()->pPalette.size(); ++i)
      if (editor()->pPalette[i].file == file) return i;
    ADD_FAILURE() << "no palette entry " << file;
    return 0;
  }
  void tapPalette(const std::string& file) {
    tapAt(centreOf(editor()->pPalette[entryOf(file)].image.get()));
  }
  engine::Image* piece(size_t i) { return editor()->pPieces.at(i)->image.get(); }
  // A drag of the piece by (dx, dy) from a point inside it near its origin.
  void dragPiece(size_t i, float dx, float dy) {
    engine::Image* p = piece(i);
    const float down = p->anchorY > 0.5f ? -10.f : 10.f;
    const engine::Point from = p->localToContent(10, down);
    touch(3, "began", from.x, from.y);
    for (int s = 1; s <= 4; ++s) touch(3, "moved", from.x + dx * s / 4, from.y + dy * s / 4);
    touch(3, "ended", from.x + dx, from.y + dy);
  }
  void scrollBy(float dx) {
    touch(4, "began", 600, 700);
    touch(4, "moved", 600 + dx, 700);
    touch(4, "ended", 600 + dx, 700);
  }
  void pressFlip(engine::PushButton* button) { tapAt(centreOf(button)); }
  bool started_ = false;
};

TEST_F(SpaceQuestEditorTest, PiecesAreAddedOnTheGridDraggedAndSavedInTheGamesFormat) {
  open();
  EXPECT_FALSE(gBackButton->pDisplayGroup->isVisible);
  ASSERT_FALSE(editor()->pPalette.empty());
  tapPalette("rock1.png");
  ASSERT_EQ(editor()->pPieces.size(), 1u);
  // The multiple of 100 nearest to -layer x + 200, y 50.
  const float corr = editor()->pLayer->x;
  EXPECT_FLOAT_EQ(piece(0)->x, std::round((-corr + 200) / 100) * 100);
  EXPECT_FLOAT_EQ(piece(0)->y, 50);
  EXPECT_EQ(editor()->pSelected, piece(0));
  EXPECT_EQ(piece(0)->tint, (engine::Color{0, 1, 0, 1}));
  json level = saved();
  ASSERT_EQ(level.size(), 1u);
  EXPECT_EQ(level[0], (json{{"x", piece(0)->x}, {"y", 50}, {"width", 300}, {"height", 220}, {"xScale", 1}, {"yScale", 1},
                            {"file", "rock1.png"}}));

  // Scrolled: the new piece lands at the left of the view again.
  scrollBy(-350);
  EXPECT_FLOAT_EQ(editor()->pLayer->x, corr - 350);
  tapPalette("spike1.png");
  EXPECT_FLOAT_EQ(piece(1)->x, std::round((-(corr - 350) + 200) / 100) * 100);
  EXPECT_EQ(piece(0)->tint, (engine::Color{1, 1, 1, 1}));
  // The layer never goes right of its start.
  scrollBy(900);
  EXPECT_FLOAT_EQ(editor()->pLayer->x, corr);

  // Dragging snaps to x a multiple of 100 and y a multiple of 100 less 50.
  struct Move {
    float dx, dy;
  };
  for (const Move& m : {Move{130, 80}, Move{-260, -190}, Move{40, 40}}) {
    dragPiece(0, m.dx, m.dy);
    EXPECT_FLOAT_EQ(std::fmod(piece(0)->x, 100), 0) << piece(0)->x;
    EXPECT_FLOAT_EQ(std::fmod(piece(0)->y + 50, 100), 0) << piece(0)->y;
  }
  level = saved();
  ASSERT_EQ(level.size(), 2u);
  // What the game reads from it: the same pieces, in order.
  const spacequest::LevelRead read = spacequest::readLevel(level);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.pieces.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read.pieces[i].file, editor()->pPieces[i]->record.file);
    EXPECT_FLOAT_EQ(read.pieces[i].x, piece(i)->x);
    EXPECT_FLOAT_EQ(read.pieces[i].y, piece(i)->y);
  }
  // A tap on the background clears the selection.
  tapAt({600, 400});
  EXPECT_EQ(editor()->pSelected, nullptr);
  // Only level9.json, in the documents folder.
  EXPECT_FALSE(fs::exists(fs::path(contentDir()) / Editor::kFileName));
  EXPECT_FALSE(fs::exists(fs::path(contentDir()) / "specialgames/spacequest/resource/levels/level9.json.bad"));
}

TEST_F(SpaceQuestEditorTest, FlipsFollowTheTableAndHangFlippedPiecesFromTheirPlace) {
  open();
  // No selection: nothing.
  pressFlip(editor()->pFlipX.get());
  EXPECT_TRUE(editor()->pPieces.empty());
  tapPalette("rock2.png");
  tapPalette("spike1.png");
  editor()->select(piece(0));
  const float x = piece(0)->x, y = piece(0)->y;
  struct Step {
    bool x;
    const char* file;
  };
  for (const Step& s : {Step{true, "rock2_flipx.png"}, Step{true, "rock2.png"}, Step{false, "rock2_flipy.png"},
                        Step{false, "rock2.png"}, Step{true, "rock2_flipx.png"}, Step{false, "rock2_flipxy.png"}}) {
    SCOPED_TRACE(s.file);
    pressFlip(s.x ? editor()->pFlipX.get() : editor()->pFlipY.get());
    ASSERT_EQ(editor()->pPieces.size(), 2u);
    // The new piece goes to the end of the list, selected, at the old place.
    engine::Image* flipped = piece(1);
    EXPECT_EQ(flipped->name, s.file);
    EXPECT_EQ(editor()->pSelected, flipped);
    EXPECT_FLOAT_EQ(flipped->x, x);
    EXPECT_FLOAT_EQ(flipped->y, y);
    EXPECT_FLOAT_EQ(flipped->anchorY, spacequest::hangsFromBottom(s.file) ? 1 : 0);
    EXPECT_EQ(saved()[1]["file"], s.file);
  }

  // Fill pieces are not mirrored.
  tapPalette("fills2.png");
  const size_t count = editor()->pPieces.size();
  pressFlip(editor()->pFlipX.get());
  EXPECT_EQ(editor()->pPieces.size(), count);
  EXPECT_EQ(editor()->pPieces.back()->record.file, "fills2.png");
}

TEST_F(SpaceQuestEditorTest, AMissingMirroredPictureKeepsThePiece) {
  // A real picture whose name, cut at its first "_", has no mirrored files.
  write(Editor::kFileName, R"([{"x": 200, "y": 50, "width": 663, "height": 56, "xScale": 1, "yScale": 1,
                               "file": "../levels/level1_map.png"}])");
  open();
  ASSERT_EQ(editor()->pPieces.size(), 1u);
  editor()->select(piece(0));
  pressFlip(editor()->pFlipX.get());
  ASSERT_EQ(editor()->pPieces.size(), 1u);
  EXPECT_EQ(piece(0)->name, "../levels/level1_map.png");
  EXPECT_GE(countLogs("the piece stays as it is"), 1);
}

TEST_F(SpaceQuestEditorTest, ReopenedItReadsItsFileElseTheBaseWithTheScalesApplied) {
  write(Editor::kBaseFileName, R"([{"x": 300, "y": -150, "width": 200, "height": 400, "xScale": 0.5, "yScale": 2,
                                    "file": "block1.png"}])");
  open();
  ASSERT_EQ(editor()->pPieces.size(), 1u);
  EXPECT_FLOAT_EQ(piece(0)->xScale, 0.5f);
  EXPECT_FLOAT_EQ(piece(0)->yScale, 2);
  EXPECT_FALSE(runtime().files().exists(path(Editor::kFileName)));  // nothing changed yet
  tapPalette("crystal1.png");
  // Left by the back key to the character menu, which finds its button.
  gLastSubmenu = "gorvin";
  key("back");
  advance(800);
  EXPECT_EQ(current(), "scenes.submenu");
  EXPECT_TRUE(gBackButton->pDisplayGroup->isVisible);

  open();  // now from level9.json, the base left aside
  ASSERT_EQ(editor()->pPieces.size(), 2u);
  EXPECT_EQ(piece(1)->name, "crystal1.png");
  EXPECT_EQ(saved()[0]["xScale"], 0.5);
  EXPECT_TRUE(runtime().files().exists(path(Editor::kBaseFileName)));
}

TEST_F(SpaceQuestEditorTest, AFileThatDoesNotReadIsSetAsideBeforeTheFirstSave) {
  for (const char* text : {"[{\"file\": ", R"({"file": "rock1.png"})"}) {
    SCOPED_TRACE(text);
    fs::remove(path("level9.json.bad"));
    write(Editor::kFileName, text);
    open();
    EXPECT_TRUE(editor()->pPieces.empty());
    tapPalette("rock1.png");
    EXPECT_EQ(*runtime().files().read(path("level9.json.bad")), text);
    EXPECT_EQ(saved().size(), 1u);
    go("scenes.mainmenu");
  }
}

struct Window {
  const char* name;
  int width, height;
};

class SpaceQuestEditorScreens : public SpaceQuestEditorTest, public ::testing::WithParamInterface<Window> {
 protected:
  void SetUp() override {
    options.windowWidth = GetParam().width;
    options.windowHeight = GetParam().height;
    SpaceQuestEditorTest::SetUp();
  }
};

TEST_P(SpaceQuestEditorScreens, APieceLetGoOverThePaletteIsDeletedAndOnlyThere) {
  open();
  const float left = Editor::paletteLeft();
  EXPECT_FLOAT_EQ(editor()->pPaletteView->contentBounds().xMin, left);
  tapPalette("rock1.png");
  tapPalette("rock2.png");
  // The first is let go short of the palette: it stays.
  const engine::Point origin0 = piece(0)->localToContent(0, 0);
  dragPiece(0, left - 60 - origin0.x, 0);
  ASSERT_EQ(editor()->pPieces.size(), 2u);
  EXPECT_LT(piece(0)->localToContent(0, 0).x, left);
  // The second is let go with its origin on the palette: it goes.
  const engine::Point origin1 = piece(1)->localToContent(0, 0);
  dragPiece(1, left + 60 - origin1.x, 0);
  ASSERT_EQ(editor()->pPieces.size(), 1u);
  EXPECT_EQ(editor()->pSelected, nullptr);
  EXPECT_EQ(saved().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Screens, SpaceQuestEditorScreens,
                         ::testing::Values(Window{"16x9", 1334, 750}, Window{"4x3", 1280, 960}, Window{"20x9", 2400, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::testing
