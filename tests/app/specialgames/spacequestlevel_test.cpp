/*
 * Checks the level format's plain functions without starting the app: reading piece records from
 * JSON, mirroring a piece by changing its file name, and placing collision outlines. The tests
 * share no state and can run in any order. Each walks a table of cases, with SCOPED_TRACE naming
 * the failing one. Names and geometry belong together, since the flip suffix that mirroring writes
 * also decides where pieceOutline puts the body.
 */
#include "specialgames/spacequest/spacequestlevel.h"

#include <gtest/gtest.h>

namespace app::spacequest {
namespace {

using nlohmann::json;

TEST(SpaceQuestLevel, RecordsThatWouldGiveBox2DNoShapeAreSkipped) {
  struct Case {
    const char* what;
    json record;
    bool kept;
  };
  const json good = {{"file", "rock1.png"}, {"width", 300}, {"height", 220}, {"x", 400}, {"y", 100}};
  // Works on a copy, so the good record stays intact for the other cases and as the second piece
  // below.
  auto with = [&](const char* key, json value) {
    json r = good;
    r[key] = std::move(value);
    return r;
  };
  auto without = [&](const char* key) {
    json r = good;
    r.erase(key);
    return r;
  };
  const Case cases[] = {
      {"good", good, true},
      {"no width", without("width"), false},
      {"no y", without("y"), false},
      {"width as text", with("width", "300"), false},
      {"height 0", with("height", 0), false},
      {"negative width", with("width", -10), false},
      {"x out of all reach", with("x", 1e30), false},
      {"no file", without("file"), false},
      {"empty file", with("file", ""), false},
      {"file a number", with("file", 3), false},
      {"not a record", json::array({1, 2}), false},
      {"negative x and y", with("x", -300), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The good record follows the tested one to show that a bad record costs only itself. With
    // height 0 the result is still a list, with one piece and one problem; with x at -300 it has
    // two pieces and no problem.
    const LevelRead read = readLevel(json::array({c.record, good}));
    EXPECT_TRUE(read.isList);
    EXPECT_EQ(read.pieces.size(), c.kept ? 2u : 1u);
    EXPECT_EQ(read.problems.size(), c.kept ? 0u : 1u);
  }
  EXPECT_FALSE(readLevel(json::object()).isList);
  EXPECT_FALSE(readLevel(json("level")).isList);
  // Scales default to 1 and are kept when given.
  const LevelRead scaled = readLevel(json::array({good, with("xScale", 2)}));
  EXPECT_FLOAT_EQ(scaled.pieces[0].xScale, 1);
  EXPECT_FLOAT_EQ(scaled.pieces[1].xScale, 2);
  // Only xScale was given, so yScale falls back to 1 on its own.
  EXPECT_FLOAT_EQ(scaled.pieces[1].yScale, 1);
}

TEST(SpaceQuestLevel, MirroringFollowsTheFlipTable) {
  struct Case {
    const char* file;
    const char* flipX;
    const char* flipY;
  };
  const Case cases[] = {
      {"rock1.png", "rock1_flipx.png", "rock1_flipy.png"},
      {"rock1_flipx.png", "rock1.png", "rock1_flipxy.png"},
      {"rock1_flipy.png", "rock1_flipxy.png", "rock1.png"},
      {"rock1_flipxy.png", "rock1_flipy.png", "rock1_flipx.png"},
      // The base name ends at the first "_", whatever follows it.
      {"big_rock.png", "big_flipx.png", "big_flipy.png"},
      {"big_rock_flipy.png", "big_flipxy.png", "big.png"},
  };
  // A flip toggles its own axis and keeps the other: rock1_flipy.png mirrored in X becomes
  // rock1_flipxy.png, mirrored in Y rock1.png. Text between the first "_" and the flip suffix is
  // lost, so big_rock.png could not pass the round trip below, which uses names without such text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(mirrored(c.file, Mirror::X), c.flipX);
    EXPECT_EQ(mirrored(c.file, Mirror::Y), c.flipY);
  }
  // Twice the same way returns to the start; X then Y gives both.
  for (const char* start : {"rock2.png", "rock2_flipx.png", "rock2_flipy.png", "rock2_flipxy.png"})
    for (Mirror axis : {Mirror::X, Mirror::Y}) EXPECT_EQ(mirrored(mirrored(start, axis), axis), start);
  EXPECT_EQ(mirrored(mirrored("rock2.png", Mirror::X), Mirror::Y), "rock2_flipxy.png");
  EXPECT_EQ(baseName("spike1.png"), "spike1");
  EXPECT_TRUE(isFill("fills2.png"));
  EXPECT_FALSE(isFill("rock1_flipx.png"));
}

TEST(SpaceQuestLevel, PieceBodiesLieWhereThePictureShows) {
  // A loop on the edges of a 100 by 50 picture, shown at 200 by 150.
  const std::vector<std::vector<engine::Point>> loops = {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}};
  struct Case {
    const char* file;
    float top, bottom;
  };
  for (const Case& c : {Case{"rock1.png", 0, 150}, Case{"rock1_flipx.png", 0, 150}, Case{"rock1_flipy.png", -150, 0},
                        Case{"rock1_flipxy.png", -150, 0}}) {
    SCOPED_TRACE(c.file);
    PieceRecord piece{c.file, 200, 150, 0, 0};
    // The loop is scaled by 200 / 100 across and 150 / 50 down, so its corner (100, 50) lands on
    // (200, 150). With a Y flip the body spans -150 to 0 instead, lying above the piece's y; an X
    // flip alone leaves the vertical span as it was.
    const auto body = pieceOutline(loops, 100, 50, piece);
    ASSERT_EQ(body.size(), 1u);
    // Starts beyond every coordinate of the outline, so the first point replaces all three.
    float top = 1e9f, bottom = -1e9f, right = -1e9f;
    for (const engine::Point& p : body[0]) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
      right = std::max(right, p.x);
    }
    EXPECT_FLOAT_EQ(top, c.top);
    EXPECT_FLOAT_EQ(bottom, c.bottom);
    EXPECT_FLOAT_EQ(right, 200);
  }
  // The rocket's shape sits on the picture shown at half size.
  const auto rocket = rocketShape();
  ASSERT_EQ(rocket.size(), 16u);
  // The limits form a box of 122 by 57 centred on the rocket's origin.
  for (const engine::Point& p : rocket) {
    EXPECT_GE(p.x, -61);
    EXPECT_LE(p.x, 61);
    EXPECT_GE(p.y, -28.5f);
    EXPECT_LE(p.y, 28.5f);
  }
}

}  // namespace
}  // namespace app::spacequest
