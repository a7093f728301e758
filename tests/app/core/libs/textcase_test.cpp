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

}  // namespace
}  // namespace app
