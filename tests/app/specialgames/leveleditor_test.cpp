/*
 * Taps through the block wall editor and checks both its cells and the file it writes. A tap on a
 * cell changes the 4 by 8 grid and saves it at once, and reopening the scene reads that file back.
 * The later tests put damaged files in its place and check that their text is kept under a ".bad"
 * name before a save replaces it. File checks go through the documents folder of the running app.
 */
#include "specialgames/arkanoid/leveleditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scenes/menus_fixture.h"
#include "specialgames/arkanoid/arkanoidlevel.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class LevelEditorTest : public MenusTest {
 protected:
  void open() {
    // The app is started once per test; later calls only change the scene, so the documents folder
    // carries over.
    if (!started_) {
      start("scenes.mainmenu");
      started_ = true;
    }
    go(ArkanoidLevelEditor::kSceneName);
    ASSERT_EQ(current(), ArkanoidLevelEditor::kSceneName);
  }
  void leaveAndReopen() {
    go("scenes.mainmenu");
    open();
  }
  ArkanoidLevelEditor* editor() { return screen<ArkanoidLevelEditor>(); }
  void tapCell(int r, int c) {
    const engine::Point p = centreOf(editor()->pCells[r][c].frame.get());
    tapAt(p);
  }
  // Kinds count from 1, the palette from 0.
  void tapPalette(int kind) { tapAt(centreOf(editor()->pPalette[static_cast<size_t>(kind - 1)].get())); }
  std::string path(const std::string& name) { return documentsDir() + "/" + name; }
  json saved() {
    auto text = runtime().files().read(path(ArkanoidLevelEditor::kFileName));
    // Parsing without exceptions turns broken text into a discarded value, and a missing file
    // gives null, so callers fail on their comparisons.
    return text ? json::parse(*text, nullptr, false) : json();
  }
  void write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(runtime().files().write(path(name), text));
  }
  static int filled(const json& grid) {
    int n = 0;
    for (const auto& row : grid)
      for (const auto& cell : row) n += cell.contains("pId") ? 1 : 0;
    return n;
  }
  bool started_ = false;
};

TEST_F(LevelEditorTest, TapsToggleCellsAndEveryChangeIsSavedInTheGamesFormat) {
  open();
  tapPalette(5);
  EXPECT_EQ(editor()->pSelected, 5);
  EXPECT_FLOAT_EQ(editor()->pPalette[4]->alpha, 1);
  EXPECT_FLOAT_EQ(editor()->pPalette[0]->alpha, ArkanoidLevelEditor::kUnselectedAlpha);
  EXPECT_FLOAT_EQ(editor()->pPalette[0]->xScale, ArkanoidLevelEditor::kUnselectedScale);
  // There is no kind 9, so the call must leave the selection at 5.
  editor()->selectColor(9);
  EXPECT_EQ(editor()->pSelected, 5);

  tapCell(2, 6);
  json grid = saved();
  ASSERT_EQ(grid.size(), 4u);
  for (const auto& row : grid) EXPECT_EQ(row.size(), 8u);
  EXPECT_EQ(filled(grid), 1);
  // A filled cell is stored as an object with its kind, an empty one as an empty object.
  EXPECT_EQ(grid[2][6], (json{{"pId", 5}}));
  EXPECT_EQ(grid[0][0], json::object());

  // What the game makes of it: one block of kind 5 at its place.
  const arkanoid::LevelRead read = arkanoid::readLevel(grid);
  ASSERT_EQ(read.blocks.size(), 1u);
  EXPECT_EQ(read.blocks[0], (arkanoid::PlacedBlock{5, 2, 6}));
  EXPECT_TRUE(read.problems.empty());

  // A filled cell tapped with another kind selected empties.
  tapPalette(2);
  tapCell(2, 6);
  EXPECT_EQ(filled(saved()), 0);
  EXPECT_FALSE(editor()->pCells[2][6].block);
  tapCell(0, 0);
  tapCell(3, 7);
  EXPECT_EQ(filled(saved()), 2);
  EXPECT_EQ(saved()[3][7], (json{{"pId", 2}}));
  // Only the one file, in the documents folder.
  int files = 0;
  // Matching on the start of the name also catches any set-aside copy, so one file means that none
  // was made.
  for (const auto& entry : fs::directory_iterator(documentsDir()))
    if (entry.path().filename().string().rfind("level", 0) == 0) ++files;
  EXPECT_EQ(files, 1);
  // And nothing in the content tree.
  EXPECT_FALSE(fs::exists(fs::path(contentDir()) / "level20.json"));
  EXPECT_FALSE(fs::exists(fs::path(contentDir()) / "specialgames/arkanoid/levels/level20.json.bad"));
}

TEST_F(LevelEditorTest, ReopenedItShowsTheWallSavedLast) {
  open();
  tapCell(1, 1);
  tapPalette(8);
  tapCell(3, 0);
  leaveAndReopen();
  // Nothing was picked from the palette before the first tap, so kind 1 is the selection on
  // opening.
  EXPECT_EQ(editor()->pCells[1][1].kind, 1);
  EXPECT_EQ(editor()->pCells[3][0].kind, 8);
  EXPECT_TRUE(editor()->pCells[3][0].block);
  EXPECT_FALSE(editor()->pCells[0][0].kind);
  // The next tap adds to it rather than overwriting it.
  tapCell(0, 0);
  EXPECT_EQ(filled(saved()), 3);
}

TEST_F(LevelEditorTest, AFileThatDoesNotReadIsSetAsideNeverOverwritten) {
  struct Case {
    const char* name;
    const char* text;
    int restored;  // cells taken from it
    bool setAside;
  };
  // A file is set aside when something in it cannot be taken over: kind 12, a ninth cell or a
  // fifth row. Missing rows and cells, or an empty list as a cell, merely read as empty, so the
  // last case restores two blocks and leaves no copy.
  for (const Case& c : {Case{"undecodable", "[[{\"pId\": 1}", 0, true},
                        Case{"not a list", R"({"pId": 1})", 0, true},
                        Case{"a bad cell", R"([[{"pId": 1}, {"pId": 12}]])", 1, true},
                        Case{"extra rows and cells", R"([[{}, {}, {}, {}, {}, {}, {}, {}, {"pId": 3}], [], [], [], [{"pId": 1}]])", 0, true},
                        Case{"short and good", R"([[{"pId": 4}], [[], {"pId": 2}]])", 2, false}}) {
    SCOPED_TRACE(c.name);
    // Both files go, or a copy from the case before would pass for one of this case.
    fs::remove(path("level20.json"));
    fs::remove(path("level20.json.bad"));
    write("level20.json", c.text);
    open();
    int restored = 0;
    for (const auto& row : editor()->pCells)
      for (const auto& cell : row) restored += cell.kind ? 1 : 0;
    EXPECT_EQ(restored, c.restored);
    tapCell(3, 3);
    EXPECT_EQ(runtime().files().read(path("level20.json.bad")).has_value(), c.setAside);
    if (c.setAside) EXPECT_EQ(*runtime().files().read(path("level20.json.bad")), c.text);
    // The tapped cell joins the restored ones in the new file.
    EXPECT_EQ(filled(saved()), c.restored + 1);
    go("scenes.mainmenu");
  }
}

TEST_F(LevelEditorTest, EachCopySetAsideIsKeptAndNoneIsOverwritten) {
  open();
  go("scenes.mainmenu");
  // One round more than there are copy names. Each round replaces the file saved by the last tap
  // with new broken text, numbered so that every copy can be told apart.
  for (int i = 0; i < EditorFile::kBadCopies + 1; ++i) {
    SCOPED_TRACE(i);
    write("level20.json", "broken " + std::to_string(i));
    open();
    tapCell(0, i);
    go("scenes.mainmenu");
  }
  EXPECT_EQ(*runtime().files().read(path("level20.json.bad")), "broken 0");
  EXPECT_EQ(*runtime().files().read(path("level20.json.bad.4")), "broken 4");
  // With every copy taken the sixth broken file stays as it was.
  EXPECT_EQ(*runtime().files().read(path("level20.json")), "broken 5");
}

}  // namespace
}  // namespace app::testing
