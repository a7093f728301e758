#include "core/libs/textcase.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(TextCase, EveryScriptOfTheLanguagesChangesCase) {
  struct Case {
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"ARE YOU SURE? 123", "are you sure? 123"},
      {"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ", "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ"},
      {"×÷", "×÷"},  // not letters
      {"ĀĂĄĆĈĊČĎĐĒĘĚĞĠĢĤĦĨĪĬĮĲĴĶĹĻĽĿŁŃŅŇŊŌŐŒŔŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŸŹŻŽ",
       "āăąćĉċčďđēęěğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōőœŕřśŝşšţťŧũūŭůűųŵŷÿźżž"},
      {"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ ΆΈΉΊΌΎΏΪΫ", "αβγδεζηθικλμνξοπρστυφχψω άέήίόύώϊϋ"},
      {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ЁЂЃЄЅІЇЈЉЊЋЌЍЎЏ ѢѲҐҒӀӁӘ",
       "абвгдежзийклмнопрстуфхцчшщъыьэюя ёђѓєѕіїјљњћќѝўџ ѣѳґғӏӂә"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toLowerCase(c.upper), c.lower) << c.upper;
    EXPECT_EQ(toUpperCase(c.lower), c.upper) << c.lower;
    EXPECT_FALSE(hasLowerCase(c.upper)) << c.upper;
  }
}

TEST(TextCase, OneWayMappingsAndBytesThatAreNoCharacters) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"ΣΟΦΟΣ ΣΟΦΟΣ.", "ΣΟΦΟΣ ΣΟΦΟΣ.", "σοφος σοφος."},  // a sigma that ends a word is final
      {"Σ", "Σ", "σ"},                                   // alone it is no word end
      {"straße", "STRAßE", "straße"},                     // no capital of the same size
      {"İı ſ", "İI S", "iı ſ"},
      {"\xff\xc3(x\xe2\x82", "\xff\xc3(X\xe2\x82", "\xff\xc3(x\xe2\x82"},  // broken sequences stay byte for byte
      {"\xc1\x81", "\xc1\x81", "\xc1\x81"},                                // an overlong "A" is no "A"
      {"日本 😀", "日本 😀", "日本 😀"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUpperCase(c.text), c.upper) << c.text;
    EXPECT_EQ(toLowerCase(c.text), c.lower) << c.text;
  }
  EXPECT_TRUE(hasLowerCase("ABCß"));
  EXPECT_FALSE(hasLowerCase("ΑΒΓ 123 ¿?"));
  EXPECT_EQ(withFirstUpperCase("élan vital"), "Élan vital");
  EXPECT_EQ(withFirstUpperCase("¿qué?"), "¿qué?");
  EXPECT_EQ(withFirstUpperCase(""), "");
}

// A word shown with only its first letter in capitals, whatever the book
// wrote: the rest goes to small letters in every script.
TEST(TextCase, CapitalizedWordsKeepOnlyTheirFirstCapital) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"LEG", "Leg"}, Case{"TÊTE", "Tête"}, Case{"ГОЛОВА", "Голова"}, Case{"éPAULE", "Épaule"},
                        Case{"", ""}, Case{"mÃO", "Mão"}, Case{"ёЛКА", "Ёлка"}, Case{"ŁÓDŹ", "Łódź"},
                        Case{"ΆΛΦΑ", "Άλφα"}, Case{"3D", "3d"}, Case{"\xff" "AB", "\xff" "ab"}}) {
    EXPECT_EQ(capitalized(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace app
