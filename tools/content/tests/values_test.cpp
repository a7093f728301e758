// Colours and note names as the description writes them.
#include <gtest/gtest.h>

#include "colour.h"
#include "notes.h"

namespace contentgen {

TEST(ContentValues, Colours) {
  struct Case { const char* text; bool ok; Colour c; };
  const Case cases[] = {
      {"#ffcc00", true, {255, 204, 0, 255}},   {"#FFCC0080", true, {255, 204, 0, 128}},
      {"#fc0", true, {255, 204, 0, 255}},      {"#fc08", true, {255, 204, 0, 136}},
      {"transparent", true, {0, 0, 0, 0}},     {"ffcc00", false, {}},
      {"#ffcc0", false, {}},                   {"#gggggg", false, {}},
      {"", false, {}},                         {"red", false, {}},
  };
  for (const auto& c : cases) {
    auto got = parseColour(c.text);
    EXPECT_EQ(got.has_value(), c.ok) << c.text;
    if (got && c.ok) {
      EXPECT_EQ(*got, c.c) << c.text;
    }
  }
}

TEST(ContentValues, NoteFrequencies) {
  struct Case { const char* name; double hz; };
  const Case good[] = {{"A4", 440},     {"a4", 440},      {"C4", 261.626}, {"A#4", 466.164},
                       {"Bb4", 466.164}, {"C0", 16.352},  {"B9", 15804.3}, {"R", 0},
                       {"523.25", 523.25}};
  for (const auto& c : good) {
    auto f = noteFrequency(c.name);
    ASSERT_TRUE(f) << c.name;
    EXPECT_NEAR(*f, c.hz, 0.01 * (c.hz + 1)) << c.name;
  }
  for (const char* bad : {"H4", "C", "C10", "C4.5", "-5", "0", "", "E#"}) EXPECT_FALSE(noteFrequency(bad)) << bad;
}

TEST(ContentValues, NoteLines) {
  std::string error;
  auto notes = parseNotes("  C5 E5:0.5\tR:2 ", error);
  ASSERT_TRUE(notes) << error;
  ASSERT_EQ(notes->size(), 3u);
  EXPECT_DOUBLE_EQ((*notes)[0].beats, 1);
  EXPECT_DOUBLE_EQ((*notes)[1].beats, 0.5);
  EXPECT_DOUBLE_EQ((*notes)[2].freq, 0);

  for (const char* bad : {"", "C5:0", "C5:x", "X5", "C5:-1"}) {
    error.clear();
    EXPECT_FALSE(parseNotes(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace contentgen
