// Text layout and font lookup (no renderer needed), and how text draws.
#include <filesystem>
#include <fstream>

#include "engine/display.h"
#include "engine/resources.h"
#include "support/harness.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextTest : public EngineTest {
 protected:
  std::shared_ptr<TextLayout> lay(const std::string& text, float wrap = 0, int align = 0, float size = 20) {
    return runtime().resources().layoutText(text, "", size, wrap, align);
  }
  // Leftmost and rightmost columns with ink on a row band.
  static std::pair<int, int> inkColumns(const TextLayout& l) {
    int lo = l.pixelWidth, hi = -1;
    for (int y = 0; y < l.pixelHeight; ++y)
      for (int x = 0; x < l.pixelWidth; ++x)
        if (l.pixels[(static_cast<size_t>(y) * l.pixelWidth + x) * 4 + 3] > 128) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    return {lo, hi};
  }
};

TEST_F(TextTest, SizesAreInDesignUnitsAtThePixelScale) {
  auto one = lay("Hello");
  ASSERT_GT(one->width, 0);
  EXPECT_EQ(one->pixelScale, 2);
  EXPECT_EQ(one->pixelWidth, static_cast<int>(one->width * 2));
  EXPECT_EQ(one->pixelHeight, static_cast<int>(one->height * 2));
  EXPECT_NEAR(one->height, 20 * 1.17, 4);  // about one line of a 20-unit font
  ASSERT_EQ(one->pixels.size(), static_cast<size_t>(one->pixelWidth) * one->pixelHeight * 4);

  runtime().resources().setPixelScale(1);
  auto low = lay("Hello");
  EXPECT_EQ(low->pixelScale, 1);
  EXPECT_NEAR(low->width, one->width, 2);
  EXPECT_NEAR(low->height, one->height, 1);
}

TEST_F(TextTest, LineBreaksAndWrapping) {
  auto one = lay("a");
  auto two = lay("a\nb");
  EXPECT_FLOAT_EQ(two->height, 2 * one->height);
  auto empty = lay("a\n\nb");  // an empty line still counts
  EXPECT_FLOAT_EQ(empty->height, 3 * one->height);

  auto wrapped = lay("the quick brown fox jumps over the lazy dog", 120);
  EXPECT_FLOAT_EQ(wrapped->width, 120);  // a wrapping text is as wide as its box
  EXPECT_GE(wrapped->height, 3 * one->height);
  auto [lo, hi] = inkColumns(*wrapped);
  EXPECT_LT(hi, wrapped->pixelWidth);

  // A word longer than the box breaks between letters instead of overflowing.
  auto longWord = lay("abcdefghijklmnopqrstuvwxyz", 60);
  EXPECT_GE(longWord->height, 3 * one->height);
}

TEST_F(TextTest, ATextGivenABoxIsSetSmallerUntilItFits) {
  Resources& res = runtime().resources();
  struct Case {
    const char* what;
    const char* text;
    float width, height;
    bool smaller;
  };
  const Case cases[] = {
      {"fits as asked", "Hello", 300, 100, false},
      {"a word wider than the box", "GESCHAFFT!", 60, 100, true},
      {"more lines than the box is high", "the quick brown fox jumps over the lazy dog", 120, 30, true},
      {"a Cyrillic word", "ХОРОШО!", 50, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fitted = res.layoutText(c.text, "", 20, c.width, 1, c.height);
    EXPECT_EQ(fitted->fontSize < 20, c.smaller);
    EXPECT_LE(fitted->widestLine, c.width);
    EXPECT_LE(fitted->height, c.height);
    EXPECT_FLOAT_EQ(fitted->width, c.width);
    if (std::string(c.text).find(' ') == std::string::npos) {
      EXPECT_EQ(fitted->lineCount, 1) << "no word is cut";
    }
  }
  // Without a height the box is open below: a long word is cut, as before.
  EXPECT_GE(res.layoutText("GESCHAFFT!", "", 20, 60, 1)->lineCount, 2);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheBox) {
  auto left = lay("hi", 200, 0), center = lay("hi", 200, 1), right = lay("hi", 200, 2);
  auto [l0, l1] = inkColumns(*left);
  auto [c0, c1] = inkColumns(*center);
  auto [r0, r1] = inkColumns(*right);
  EXPECT_LT(l0, 10);
  EXPECT_NEAR((c0 + c1) / 2.0, center->pixelWidth / 2.0, 6);
  EXPECT_GT(r1, right->pixelWidth - 10);
  // Without a box, shorter lines align within the widest one.
  auto lines = lay("wide line\nx", 0, 2);
  auto [x0, x1] = inkColumns(*lines);
  EXPECT_GT(x1, lines->pixelWidth - 6);
}

TEST_F(TextTest, UnicodeGlyphsRender) {
  auto l = lay("русский Español");
  auto [lo, hi] = inkColumns(*l);
  EXPECT_GT(hi - lo, l->pixelWidth / 2);
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(TextTest, FontLookupOrder) {
  const std::string dir = tempDir();
  fs::create_directories(dir + "/resource/fonts");
  fs::copy_file(kDejaVuBold, dir + "/resource/fonts/Chalky.ttf");
  fs::copy_file(kDejaVuBold, dir + "/Plain.ttf");
  fs::copy_file(kDejaVuBold, dir + "/exact.font");
  Resources res(dir);
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"exact.font", dir + "/exact.font"},
      {"Plain", dir + "/Plain.ttf"},
      {"Chalky", dir + "/resource/fonts/Chalky.ttf"},
      {"DejaVuSans-Bold", kDejaVuBold},
      {"DejaVu Sans", kDejaVu},
      {"DejaVu Sans Bold", kDejaVuBold},
      {"", kDejaVu},
  };
  for (const auto& c : cases) EXPECT_EQ(res.fontFile(c.name), c.file) << c.name;
  EXPECT_EQ(countLogs("Error"), 0);

  // Unknown fonts fall back, with one line per name.
  EXPECT_EQ(res.fontFile("Montserrat-Bold"), kDejaVu);
  EXPECT_EQ(res.fontFile("Montserrat-Bold"), kDejaVu);
  auto l = res.layoutText("x", "Montserrat-Bold", 20, 0, 0);
  EXPECT_GT(l->width, 0);
  EXPECT_EQ(countLogs("Montserrat-Bold"), 1);
}

TEST_F(TextTest, TextObjectsLayOutLazilyAndAgainOnChange) {
  auto t = newText(nullptr, {"short", "", 30});
  const float w = t->width();
  EXPECT_GT(w, 0);
  EXPECT_GT(t->height(), 0);
  t->setText("a much longer text");
  EXPECT_GT(t->width(), w);
  t->setText("");
  EXPECT_EQ(t->width(), 0);
  ASSERT_TRUE(render());  // an empty text draws nothing and does not fail
  EXPECT_EQ(countLogs("Error"), 0);
}

// An outlined text is nine copies of one text: they share one layout (and
// so one texture) while one holds it, whatever their colours.
TEST_F(TextTest, TextsLaidOutAlikeShareOneLayout) {
  auto a = newText(nullptr, {"Well done!", "", 30});
  auto b = newText(nullptr, {"Well done!", "", 30});
  b->setFillColor(1, 0, 0);
  EXPECT_EQ(&a->layout(), &b->layout());
  const struct {
    const char* text;
    float size, width;
  } others[] = {{"Well done", 30, 0}, {"Well done!", 31, 0}, {"Well done!", 30, 200}};
  for (const auto& o : others) {
    auto c = newText(nullptr, {o.text, "", o.size, o.width});
    EXPECT_NE(&c->layout(), &a->layout()) << o.text << " " << o.size << " " << o.width;
  }
  runtime().resources().setPixelScale(3);
  auto scaled = lay("Well done!", 0, 0, 30);
  EXPECT_EQ(scaled->pixelScale, 3);
  ASSERT_TRUE(render());
  EXPECT_EQ(a->layout().pixelScale, 3);  // laid out again at the new scale, shared again
  EXPECT_EQ(&a->layout(), scaled.get());
}

TEST_F(TextTest, WrappedCentredTextDrawsInItsColour) {
  auto t = newText(nullptr, {"Nuba and Fidrel\nplay together in the garden", "DejaVuSans-Bold", 40, 400, TextAlign::Center},
                   667, 375);
  t->setFillColor(1, 0.8f, 0);
  ASSERT_TRUE(render());
  screenshot("text.png");
  const Bounds b = t->contentBounds();
  EXPECT_FLOAT_EQ(b.width(), 400);
  int ink = 0, offColour = 0;
  for (int y = static_cast<int>(b.yMin); y < b.yMax; ++y)
    for (int x = static_cast<int>(b.xMin); x < b.xMax; ++x) {
      Pixel p = pixelAt(x, y);
      if (p.r < 200) continue;
      ++ink;
      if (p.b > 40 || std::abs(p.g - p.r * 0.8) > 12) ++offColour;
    }
  EXPECT_GT(ink, 2000);
  EXPECT_EQ(offColour, 0);
}

}  // namespace
}  // namespace engine::test
