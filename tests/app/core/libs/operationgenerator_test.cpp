/*
 * Draws random additions and subtractions from the generator and checks that they stay in range,
 * do not repeat too early and can be shown as equations. The generator remembers what it has drawn
 * until clear(), and that memory decides what the next draw may be, so the tests create a new
 * generator for a new start. Random numbers are seeded before the draws, which makes a failing run
 * repeatable. Log lines are captured by the fixture, because running out of operations and unknown
 * words are reported there.
 */
#include "core/libs/operationgenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/libs/random.h"
#include "engine/log.h"

namespace app::operations {
namespace {

class OperationGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  // The sink captures this fixture, so the standard one must be back before the fixture is
  // destroyed.
  void TearDown() override { engine::setLogSink(engine::stderrLogSink()); }
  // Counts lines, not occurrences: a line that contains the text twice adds one.
  int logged(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

// With this form alone the result is a number, so std::get<int> on it cannot throw.
const std::vector<Form> kValue{Form::Value};

// Every operation a start can ask, then one more: none repeats until the
// pool is used up, and the draw after that returns at once with one log line.
TEST_F(OperationGeneratorTest, NothingRepeatsUntilThePoolIsUsedUp) {
  struct Case {
    AdditionKey key;
    Kind kind;
    int max, pool;
  };
  // The pool is the number of different keys. Ordered pairs from 1 up with a sum of at most 5 give
  // 4 + 3 + 2 + 1 = 10. Sums up to 9 have the results 2 to 9, which makes 8, and differences have
  // 1 to 8. Subtraction is keyed on the result even under Operands: up to 6 there are the results
  // 1 to 5.
  const Case cases[] = {
      {AdditionKey::Operands, Kind::Addition, 5, 10},   {AdditionKey::Operands, Kind::Addition, 9, 36},
      {AdditionKey::Result, Kind::Addition, 9, 8},      {AdditionKey::Result, Kind::Subtraction, 9, 8},
      {AdditionKey::Operands, Kind::Subtraction, 6, 5},
  };
  for (const Case& c : cases)
    for (std::uint32_t seed : {1u, 2u, 17u, 99u}) {
      SCOPED_TRACE(std::string(kindName(c.kind)) + " max " + std::to_string(c.max) + " seed " + std::to_string(seed));
      seedRandom(seed);
      lines.clear();
      OperationGenerator generator(c.key);
      std::set<std::pair<int, int>> pairs;
      std::set<int> results;
      for (int i = 0; i < c.pool; ++i) {
        const Drawn d = generator.createComplexOperation({c.kind}, kValue, c.max);
        const int r = std::get<int>(d.result);
        EXPECT_EQ(c.kind == Kind::Addition ? d.a + d.b : d.a - d.b, r);
        EXPECT_GE(d.b, 1);
        // The limit applies to the largest number involved, which is the result of an addition and
        // the first operand of a subtraction.
        EXPECT_LE(std::max(d.a, r), c.max);
        const bool keyedOnOperands = c.key == AdditionKey::Operands && c.kind == Kind::Addition;
        // insert() reports false in .second when the key was there before, so a repeat fails the
        // check.
        EXPECT_TRUE(keyedOnOperands ? pairs.insert({d.a, d.b}).second : results.insert(r).second)
            << d.a << " " << d.b;
      }
      EXPECT_EQ(logged("has been asked"), 0);
      const Drawn extra = generator.createComplexOperation({c.kind}, kValue, c.max);
      EXPECT_LE(std::get<int>(extra.result), c.max);
      generator.createComplexOperation({c.kind}, kValue, c.max);
      EXPECT_EQ(logged("has been asked"), 1) << "logged once";
      // The two draws past the pool are remembered too, although they repeat earlier ones.
      EXPECT_EQ(generator.used().size(), static_cast<size_t>(c.pool + 2));
      generator.clear();
      EXPECT_TRUE(generator.used().empty());
    }
}

// Mixed kinds keyed on the result: no result repeats within a start.
TEST_F(OperationGeneratorTest, MixedKindsNeverRepeatAResult) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    seedRandom(seed);
    OperationGenerator generator(AdditionKey::Result);
    std::set<int> results;
    // Up to 9 each kind has eight results of its own, so seven draws cannot use up either kind.
    for (int i = 0; i < 7; ++i) {
      const Drawn d = generator.createComplexOperation({Kind::Addition, Kind::Subtraction}, kValue, 9);
      EXPECT_TRUE(results.insert(generator.used().back().c).second) << "seed " << seed;
    }
  }
}

// Equations give the result with other operands, have no spaces, and come
// back empty where none exists.
TEST_F(OperationGeneratorTest, EquationsShareNoOperandOrAreAbsent) {
  struct Case {
    Kind kind;
    int c, a, b, max;
    bool exists;
  };
  // The kind is that of the equation wanted, not of the operation that gave c. For 4 from 7-3 an
  // addition is asked: 1+3 and 3+1 share the 3, which leaves 2+2.
  const Case cases[] = {
      {Kind::Subtraction, 8, 9, 1, 9, false},  // only x = max, which equals a
      {Kind::Subtraction, 9, 4, 5, 9, false},  // no x above c
      {Kind::Addition, 2, 3, 1, 9, false},     // only 1+1
      {Kind::Addition, 3, 5, 2, 9, false},     // 1+2 and 2+1 share the 2
      {Kind::Addition, 3, 4, 1, 9, false},
      {Kind::Addition, 7, 3, 4, 9, true},      {Kind::Addition, 4, 7, 3, 9, true},
      {Kind::Subtraction, 3, 5, 2, 9, true},   {Kind::Subtraction, 1, 2, 1, 5, true},
  };
  OperationGenerator generator(AdditionKey::Result);
  for (const Case& c : cases)
    for (std::uint32_t seed : {3u, 4u, 5u}) {
      SCOPED_TRACE(std::string(kindName(c.kind)) + " c=" + std::to_string(c.c));
      seedRandom(seed);
      const auto eq = generator.createEquationFromResult({c.kind}, c.c, c.a, c.b, c.max);
      ASSERT_EQ(eq.has_value(), c.exists);
      // An absent equation is a correct answer here, already compared with the expected one, and
      // has no text to take apart.
      if (!eq) continue;
      EXPECT_EQ(eq->find(' '), std::string::npos);
      const auto sign = eq->find_first_of("+-");
      ASSERT_NE(sign, std::string::npos) << *eq;
      const int x = std::stoi(eq->substr(0, sign)), y = std::stoi(eq->substr(sign + 1));
      EXPECT_EQ((*eq)[sign] == '+' ? x + y : x - y, c.c) << *eq;
      // For a difference this is enough: with 3 from 5-2, any x other than 5 also gives a y other
      // than 2. A sum could reuse an operand on either side, so both sides are compared with both
      // operands.
      EXPECT_NE(x, c.a);
      if ((*eq)[sign] == '+') {
        EXPECT_TRUE(x != c.b && y != c.a && y != c.b) << *eq;
      }
    }
}

// The operation form falls back to the number where no equation exists, and
// always for small results.
TEST_F(OperationGeneratorTest, OperationFormGivesEquationsOrTheNumber) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    seedRandom(seed);
    OperationGenerator generator(AdditionKey::Result);
    for (int i = 0; i < 6; ++i) {
      const Drawn d = generator.createComplexOperation({Kind::Addition, Kind::Subtraction}, {Form::Operation}, 6);
      const Operation& o = generator.used().back();
      if (const auto* text = std::get_if<std::string>(&d.result)) {
        // Text may appear from 4 up for an addition and from 2 up for a subtraction; a smaller
        // result has to come back as the number.
        EXPECT_GE(o.c, d.kind == Kind::Addition ? 4 : 2);
        EXPECT_EQ(text->find(' '), std::string::npos);
      } else {
        EXPECT_EQ(std::get<int>(d.result), o.c);
      }
    }
  }
}

TEST_F(OperationGeneratorTest, ListsOfTheLayouts) {
  // The word "substraction" is the spelling the parser accepts for subtraction, and the order of
  // the list is kept.
  EXPECT_EQ(parseKinds("addition,substraction"), (std::vector<Kind>{Kind::Addition, Kind::Subtraction}));
  EXPECT_EQ(parseForms("operation,value"), (std::vector<Form>{Form::Operation, Form::Value}));
  // An unknown word is left out with one log line, and the known ones are still returned.
  EXPECT_EQ(parseKinds("addition,multiplication"), std::vector<Kind>{Kind::Addition});
  EXPECT_EQ(logged("unknown operation \"multiplication\""), 1);
  EXPECT_EQ(resultText(std::string("3+4")), "3+4");
  EXPECT_EQ(resultText(7), "7");
}

}  // namespace
}  // namespace app::operations
