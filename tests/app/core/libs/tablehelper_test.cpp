#include "core/libs/tablehelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "core/libs/random.h"
#include "engine/log.h"

namespace app {
namespace {

TEST(TableHelper, UnsortedTableIsAPermutationButNeverTheIdentity) {
  seedRandom(1234);
  EXPECT_TRUE(unsortedTable(0).empty());
  EXPECT_EQ(unsortedTable(1), std::vector<int>{1});
  for (int i = 0; i < 20; ++i) EXPECT_EQ(unsortedTable(2), (std::vector<int>{2, 1}));
  for (int n = 2; n <= 9; ++n) {
    std::vector<int> identity(n);
    std::iota(identity.begin(), identity.end(), 1);
    for (int round = 0; round < 300; ++round) {
      std::vector<int> p = unsortedTable(n);
      EXPECT_NE(p, identity) << "n = " << n;
      std::vector<int> sorted = p;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(sorted, identity);
    }
  }
}

TEST(TableHelper, UnsortedTableOfThreeDrawsTheFiveOtherOrdersEvenly) {
  seedRandom(99);
  std::map<std::vector<int>, int> seen;
  constexpr int draws = 15000;
  for (int i = 0; i < draws; ++i) ++seen[unsortedTable(3)];
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.count({1, 2, 3}), 0u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, draws / 5, draws / 5 / 8);
}

TEST(TableHelper, AStuckGeneratorCannotLoopForEver) {
  std::vector<std::string> lines;
  engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
  int draws = 0;
  auto first = [&](int lo, int) { ++draws; return lo; };  // always the identity
  EXPECT_EQ(unsortedTable(4, false, first), (std::vector<int>{2, 1, 3, 4}));
  engine::setLogSink(engine::stderrLogSink());
  EXPECT_EQ(draws, 64 * 4);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(unsortedTable(3, true, first), (std::vector<int>{1, 2, 3}));
}

TEST(TableHelper, TheIdentityIsAllowedOnRequest) {
  seedRandom(7);
  bool identitySeen = false;
  for (int i = 0; i < 200 && !identitySeen; ++i) identitySeen = unsortedTable(2, true) == std::vector<int>{1, 2};
  EXPECT_TRUE(identitySeen);
}

TEST(TableHelper, UnsortTableShufflesACopy) {
  seedRandom(42);
  const std::vector<std::string> list{"a", "b", "c", "d"};
  for (int i = 0; i < 200; ++i) {
    auto out = unsortTable(list);
    EXPECT_NE(out, list);
    auto sorted = out;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, list);
  }
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(unsortTable(std::vector<int>{5, 9}), (std::vector<int>{9, 5}));
  EXPECT_EQ(unsortTable(std::vector<int>{5}), std::vector<int>{5});
  EXPECT_TRUE(unsortTable(std::vector<int>{}).empty());
  // Equal elements may read the same although the positions moved.
  EXPECT_EQ(unsortTable(std::vector<int>{3, 3}), (std::vector<int>{3, 3}));
}

TEST(TableHelper, Explode) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    const char* sep;
    V pieces;
  };
  const Case cases[] = {
      {"en,es", ",", {"en", "es"}},
      {"en, es", ",", {"en", " es"}},
      {"a|b", "|", {"a", "b"}},
      {"a.b", ".", {"a", "b"}},
      {"a,,b", ",", {"a", "", "b"}},
      {",a,", ",", {"", "a", ""}},
      {"", ",", {""}},
      {"abc", ",", {"abc"}},
      {"x::y::z", "::", {"x", "y", "z"}},
      {"tap:(play,[a],[1]);end:(stop)", ";", {"tap:(play,[a],[1])", "end:(stop)"}},
  };
  for (const Case& c : cases) {
    auto out = explode(c.text, c.sep);
    ASSERT_TRUE(out) << c.text;
    EXPECT_EQ(*out, c.pieces) << c.text << " / " << c.sep;
  }
  EXPECT_EQ(explode("abc", ""), std::nullopt);
}

TEST(TableHelper, RemoveItem) {
  std::vector<std::string> dirs{"east", "north", "west", "north"};
  EXPECT_EQ(removeItem(dirs, std::string("north")), 1u);
  EXPECT_EQ(dirs, (std::vector<std::string>{"east", "west", "north"}));
  EXPECT_EQ(removeItem(dirs, "south"), std::nullopt);
  EXPECT_EQ(dirs.size(), 3u);
  std::vector<int> nums{4};
  EXPECT_EQ(removeItem(nums, 4), 0u);
  EXPECT_TRUE(nums.empty());
}

TEST(TableHelper, Tostring) {
  using nlohmann::json;
  struct Case {
    json record;
    std::string text;
  };
  const Case cases[] = {
      {json::array({1, "a"}), "{1,\"a\"}"},
      {json{{"x", true}}, "{x=true}"},
      {json{{"game_id", "pipes"}}, "{game_id=\"pipes\"}"},
      {json{{"t", "he said \"hi\""}}, "{t='he said \"hi\"'}"},
      {json{{"t", "it's \"both\""}}, "{t=\"it's \\\"both\\\"\"}"},
      {json{{"t", "two\nlines"}}, "{t=\"two\\nlines\"}"},
      {json{{"1st", 1}, {"my key", 2.5}}, "{[\"1st\"]=1,[\"my key\"]=2.5}"},
      {json{{"n", json::object({{"m", json::array({})}})}}, "{n={m={}}}"},
      {json::object(), "{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(tostring(c.record), c.text) << c.record.dump();

  engine::Record r;
  r.set("phase", std::string("ended")).set("keyName", "back").set("count", 3).set("down", false);
  EXPECT_EQ(tostring(r), "{count=3,down=false,keyName=\"back\",phase=\"ended\"}");
}

TEST(TableHelper, UnusedHelpersAreBounded) {
  seedRandom(3);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(randomNotIn(4, {1, 2, 4}), 3);
  std::vector<std::string> lines;
  engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(randomNotIn(3, {1, 2, 3}), std::nullopt);  // would draw for ever
  EXPECT_EQ(randomNotIn(0, {}), std::nullopt);
  engine::setLogSink(engine::stderrLogSink());
  EXPECT_EQ(lines.size(), 2u);

  EXPECT_EQ(range(3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(range(7, 5), (std::vector<int>{5, 6, 7}));
  EXPECT_TRUE(range(std::nullopt).empty());
  EXPECT_TRUE(range(1).empty());
  std::vector<int> a{1};
  EXPECT_EQ(appendList(a, {2, 3}), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace app
