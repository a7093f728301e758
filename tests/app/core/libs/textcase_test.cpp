#include "core/libs/textcase.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(TextCase, CapitalsOfTheAppsLanguages) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"árbol", "ÁRBOL"}, Case{"ñandú", "ÑANDÚ"}, Case{"дом", "ДОМ"},
                        Case{"ёлка", "ЁЛКА"}, Case{"straße", "STRAßE"}, Case{"a#b", "A#B"},
                        Case{"çà ÿ ÷", "ÇÀ Ÿ ÷"}, Case{"łódź", "ŁÓDŹ"}, Case{"ıi", "II"},
                        Case{"αλφάβητος", "ΑΛΦΆΒΗΤΟΣ"}, Case{"Maçã 3", "MAÇÃ 3"}, Case{"", ""}}) {
    EXPECT_EQ(toUpperUtf8(c.in), c.out) << c.in;
  }
}

TEST(TextCase, BytesThatAreNotUtf8PassThrough) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"a\xffz", "A\xffZ"}, Case{"\xc3", "\xc3"}, Case{"x\xc3(", "X\xc3("},
                        Case{"\xc0\xafq", "\xc0\xafQ"}, Case{"\xed\xa0\x80", "\xed\xa0\x80"}}) {
    EXPECT_EQ(toUpperUtf8(c.in), c.out);
  }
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
    EXPECT_EQ(capitalizeUtf8(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace app
