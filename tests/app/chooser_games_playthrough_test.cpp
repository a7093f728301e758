// The games that start through an in-book chooser, played through the built
// app with committed scripts and a fixed seed: the win reaches the progress
// file, the log holds no error, and the frames match their references.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

class ChooserGamePlayThrough : public PlayThroughTest {
 protected:
  void expectNoErrorLine() {
    std::istringstream lines(log());
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find(" - Error: "), std::string::npos) << line;
  }
  json progress() { return json::parse(readDocument("usersdata.json"), nullptr, false); }
};

TEST_F(ChooserGamePlayThrough, FillTheGapsPuzzleOneThenTwo) {
  const std::string args = "--book lirra --book-scene fillthegaps";
  ASSERT_EQ(runScript("fillthegaps-puzzle1-seed7.txt", 7, args + " --screenshot fillthegaps-end1.png"), 0) << log();
  expectNoErrorLine();
  EXPECT_EQ(progress()["lirra"]["fillthegaps"]["completed"], true) << progress().dump();
  EXPECT_EQ(progress()["lirra"]["fillthegaps"]["level"], 1) << progress().dump();
  for (const char* shot : {"chooser1", "puzzle1", "end1"})
    EXPECT_TRUE(matchesReference(std::string("fillthegaps-") + shot + ".png",
                                 std::string("playthrough/fillthegaps/") + shot + ".png"));

  // The same documents: icon 2 is open now.
  ASSERT_EQ(runScript("fillthegaps-puzzle2-seed7.txt", 7, args + " --screenshot fillthegaps-end2.png"), 0) << log();
  expectNoErrorLine();
  EXPECT_EQ(progress()["lirra"]["fillthegaps"]["level"], 2) << progress().dump();
  for (const char* shot : {"chooser2", "end2"})
    EXPECT_TRUE(matchesReference(std::string("fillthegaps-") + shot + ".png",
                                 std::string("playthrough/fillthegaps/") + shot + ".png"));
}

TEST_F(ChooserGamePlayThrough, ColourAsReferenceDrawingOne) {
  ASSERT_EQ(runScript("paintandcolor-drawing1-seed7.txt", 7,
                      "--book gorvin --book-scene paintandcolor --screenshot paintandcolor-end.png"),
            0)
      << log();
  expectNoErrorLine();
  EXPECT_EQ(progress()["gorvin"]["paintandcolor"]["completed"], true) << progress().dump();
  for (const char* shot : {"chooser", "blank", "painted", "end"})
    EXPECT_TRUE(matchesReference(std::string("paintandcolor-") + shot + ".png",
                                 std::string("playthrough/paintandcolor/") + shot + ".png"));
}

}  // namespace
}  // namespace engine::test
