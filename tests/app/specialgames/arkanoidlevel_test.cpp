/*
 * Feeds small JSON levels to the reader and checks the placed blocks and the number of problems
 * that come back, then checks the lookups for a block's centre and image. Cells are counted on
 * through the file's rows, so a block's place comes from its running index split by eight, not
 * from the file row that holds it.
 */
#include "specialgames/arkanoid/arkanoidlevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::arkanoid {
namespace {

using nlohmann::json;

TEST(ArkanoidLevel, CellsRunOnAcrossFileRows) {
  // Ten cells then six: the ninth and tenth open the second board row and
  // the six complete it.
  json level = json::array();
  json first = json::array(), second = json::array();
  for (int i = 0; i < 10; ++i) first.push_back({{"pId", i % 8 + 1}});
  for (int i = 0; i < 6; ++i) second.push_back({{"pId", 1}});
  level.push_back(first);
  level.push_back(second);
  const LevelRead read = readLevel(level);
  ASSERT_EQ(read.blocks.size(), 16u);
  EXPECT_TRUE(read.problems.empty());
  // A PlacedBlock reads kind, row, column, with row and column from 0. Cell 7 closes the first
  // board row; cell 8 has kind 8 % 8 + 1 = 1 and opens row 1.
  EXPECT_EQ(read.blocks[7], (PlacedBlock{8, 0, 7}));
  EXPECT_EQ(read.blocks[8], (PlacedBlock{1, 1, 0}));
  EXPECT_EQ(read.blocks[9], (PlacedBlock{2, 1, 1}));
  EXPECT_EQ(read.blocks[15], (PlacedBlock{1, 1, 7}));
}

TEST(ArkanoidLevel, CellsThatNameNoKindAreEmptyPlaces) {
  struct Case {
    const char* cell;
    bool problem;
  };
  // A cell without a pId is a silent gap; one whose pId is not a whole number from 1 to 8, or that
  // is a bare number, is a gap with a problem.
  for (const Case& c : {Case{"{}", false}, Case{"[]", false}, Case{R"({"pId": 0})", true}, Case{R"({"pId": 9})", true},
                        Case{R"({"pId": "3"})", true}, Case{R"({"pId": 2.5})", true}, Case{"5", true},
                        Case{R"({"other": 1})", false}}) {
    SCOPED_TRACE(c.cell);
    // The odd cell sits between two blocks; the counter still advances.
    const json level = json::parse(std::string(R"([[{"pId": 4}, )") + c.cell + R"(, {"pId": 6}]])");
    const LevelRead read = readLevel(level);
    ASSERT_EQ(read.blocks.size(), 2u);
    EXPECT_EQ(read.blocks[1], (PlacedBlock{6, 0, 2}));
    EXPECT_EQ(read.problems.empty(), !c.problem);
  }
  // A whole number written with a decimal point still names a kind, unlike the 2.5 above.
  EXPECT_EQ(cellKind(json::parse(R"({"pId": 8.0})")), 8);
}

TEST(ArkanoidLevel, WhatIsNoLevel) {
  for (const char* text : {"{}", "3", R"("level")", "null"}) {
    SCOPED_TRACE(text);
    const LevelRead read = readLevel(json::parse(text));
    EXPECT_TRUE(read.blocks.empty());
    EXPECT_EQ(read.problems.size(), 1u);
  }
  // The 7 uses up no place, so the block after it still lands at row 0, column 0.
  const LevelRead rows = readLevel(json::parse(R"([7, [{"pId": 1}], [[], {}]])"));
  EXPECT_EQ(rows.blocks, (std::vector<PlacedBlock>{{1, 0, 0}}));
  EXPECT_EQ(rows.problems.size(), 1u);  // the row that is no list
  EXPECT_TRUE(readLevel(json::parse("[[{}, {}], []]")).blocks.empty());
}

TEST(ArkanoidLevel, BlockCentresAndImages) {
  EXPECT_FLOAT_EQ(blockCentre(0, 0).x, -461);
  EXPECT_FLOAT_EQ(blockCentre(0, 0).y, -288.5f);
  EXPECT_FLOAT_EQ(blockCentre(3, 7).x, -461 + 132 * 7);
  EXPECT_FLOAT_EQ(blockCentre(3, 7).y, -288.5f + 60 * 3);
  EXPECT_EQ(blockImage(1), "blockred.png");
  EXPECT_EQ(blockImage(3), "blocklightblue.png");
  EXPECT_EQ(blockImage(8), "blockyellow.png");
  EXPECT_EQ(blockImage(0), "");
  EXPECT_EQ(blockImage(9), "");
}

}  // namespace
}  // namespace app::arkanoid
