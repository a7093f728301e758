// Text layout on top of SDL_ttf: our own line breaking, so that wrapping,
// alignment and sizes are in design units and independent of the renderer.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "fonts.h"

namespace engine {
namespace {

// The last guard against sizes from data: a font of more pixels than this
// is not opened, and a bitmap is cut to this many pixels a side.
constexpr float kMaxFontPixels = 2048;
constexpr int kMaxBitmapSide = 8192;

int textWidth(TTF_Font* font, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Byte length of the UTF-8 sequence starting at s[i].
size_t charLength(std::string_view s, size_t i) {
  size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Greedy word wrap of one paragraph; words wider than the line break between
// characters (and set `brokeWord`).
void wrapParagraph(TTF_Font* font, std::string_view para, int wrapPx, std::vector<std::string>& lines,
                   bool& brokeWord) {
  if (wrapPx <= 0) {
    lines.emplace_back(para);
    return;
  }
  const size_t before = lines.size();
  std::string current;
  size_t pos = 0;
  while (pos <= para.size()) {
    size_t end = para.find(' ', pos);
    if (end == std::string_view::npos) end = para.size();
    std::string word(para.substr(pos, end - pos));
    pos = end + 1;
    if (word.empty()) continue;  // runs of spaces
    std::string candidate = current.empty() ? word : current + " " + word;
    if (textWidth(font, candidate) <= wrapPx) {
      current = std::move(candidate);
      continue;
    }
    if (!current.empty()) lines.push_back(std::move(current));
    current.clear();
    while (textWidth(font, word) > wrapPx) {
      brokeWord = true;
      size_t cut = charLength(word, 0);
      for (size_t next = cut; next < word.size(); next += charLength(word, next)) {
        if (textWidth(font, word.substr(0, next + charLength(word, next))) > wrapPx) break;
        cut = next + charLength(word, next);
      }
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    current = std::move(word);
  }
  if (!current.empty() || lines.size() == before) lines.push_back(std::move(current));
}

// Copies the coverage of a rendered line into the layout as white.
void blitLine(SDL_Surface* line, TextLayout& out, int x0, int y0) {
  SDL_Surface* s = line;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) s = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= out.pixelHeight) continue;
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= out.pixelWidth) continue;
      const Uint8 a = static_cast<Uint8>(row[x] >> 24);
      std::uint8_t* p = &out.pixels[(static_cast<size_t>(ty) * out.pixelWidth + tx) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = std::max(p[3], a);
    }
  }
  SDL_UnlockSurface(s);
  if (s != line) SDL_FreeSurface(s);
}


// The text broken into lines at one font size.
struct Lines {
  TTF_Font* font = nullptr;
  std::vector<std::string> text;
  std::vector<int> widths;
  int widest = 0, skip = 0;
  bool brokeWord = false;
  int pixelHeight() const { return skip * static_cast<int>(text.size()); }
};

Lines breakLines(TTF_Font* font, const std::string& text, int wrapPx) {
  Lines out;
  out.font = font;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string_view para(text.data() + start, (nl == std::string::npos ? text.size() : nl) - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    wrapParagraph(font, para, wrapPx, out.text, out.brokeWord);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  out.widths.resize(out.text.size());
  for (size_t i = 0; i < out.text.size(); ++i) {
    out.widths[i] = textWidth(font, out.text[i]);
    out.widest = std::max(out.widest, out.widths[i]);
  }
  out.skip = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
  return out;
}

}  // namespace

std::shared_ptr<TextLayout> layoutText(FontCache& fonts, const std::string& text, const std::string& fontName,
                                       float fontSize, float wrapWidth, int align, int pixelScale, float boxHeight) {
  auto out = std::make_shared<TextLayout>();
  out->pixelScale = std::max(pixelScale, 1);
  const float scale = static_cast<float>(out->pixelScale);
  if (fontSize * scale > kMaxFontPixels) {
    log("[Resources] - Error: text size " + std::to_string(fontSize) + " is too large, using " +
        std::to_string(kMaxFontPixels / scale));
    fontSize = kMaxFontPixels / scale;
  }
  if (wrapWidth * scale > kMaxBitmapSide) {
    log("[Resources] - Error: text box " + std::to_string(wrapWidth) + " wide is too large, using " +
        std::to_string(kMaxBitmapSide / scale));
    wrapWidth = kMaxBitmapSide / scale;
  }
  if (!(fontSize > 0)) return out;
  const std::string file = fonts.file(fontName);
  const int wrapPx = wrapWidth > 0 ? static_cast<int>(std::floor(wrapWidth * scale)) : 0;
  TTF_Font* font = fonts.open(file, static_cast<int>(std::lround(fontSize * scale)));
  if (!font) return out;
  Lines lines = breakLines(font, text, wrapPx);

  // A text given a box (a width and a height) is set smaller until no word
  // is cut and its lines fit the height.
  const bool boxed = wrapPx > 0 && boxHeight > 0;
  const float heightPx = boxHeight * scale;
  const float smallest = std::max(fontSize / 8, 1.f);
  for (int attempt = 0; boxed && attempt < 24 && fontSize > smallest; ++attempt) {
    const bool tooHigh = lines.pixelHeight() > heightPx;
    if (!lines.brokeWord && !tooHigh) break;
    float ratio = 0.95f;
    if (tooHigh) ratio = std::min(ratio, std::sqrt(heightPx / static_cast<float>(lines.pixelHeight())));
    fontSize = std::max(fontSize * std::max(ratio, 0.5f), smallest);
    TTF_Font* smaller = fonts.open(file, static_cast<int>(std::lround(fontSize * scale)));
    if (!smaller) break;
    lines = breakLines(smaller, text, wrapPx);
  }
  out->fontSize = fontSize;
  font = lines.font;
  std::vector<int>& widths = lines.widths;
  int widest = lines.widest;
  const int skip = lines.skip;
  if (skip > 0 && lines.text.size() > static_cast<size_t>(kMaxBitmapSide / skip)) {
    log("[Resources] - Error: text of " + std::to_string(lines.text.size()) + " lines is too long, cut to " +
        std::to_string(kMaxBitmapSide / skip));
    lines.text.resize(kMaxBitmapSide / skip);
    widths.resize(lines.text.size());
  }
  widest = std::min(widest, kMaxBitmapSide);
  out->widestLine = widest / scale;
  out->lineCount = static_cast<int>(lines.text.size());
  // A wrapping text is as wide as its box, like a text field.
  out->pixelWidth = wrapPx > 0 ? static_cast<int>(std::ceil(wrapWidth * scale)) : widest;
  out->pixelHeight = skip * static_cast<int>(lines.text.size());
  out->width = wrapPx > 0 ? wrapWidth : widest / scale;
  out->height = out->pixelHeight / scale;
  if (out->pixelWidth <= 0 || out->pixelHeight <= 0) {
    out->pixelWidth = 0;
    return out;
  }
  out->pixels.assign(static_cast<size_t>(out->pixelWidth) * out->pixelHeight * 4, 0);
  // Fully transparent texels stay white so that filtering does not darken edges.
  for (size_t i = 0; i < out->pixels.size(); i += 4) out->pixels[i] = out->pixels[i + 1] = out->pixels[i + 2] = 255;

  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < lines.text.size(); ++i) {
    if (lines.text[i].empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines.text[i].c_str(), white);
    if (!s) {
      log(std::string("[Resources] - Error: cannot render text: ") + TTF_GetError());
      continue;
    }
    int x = 0;
    if (align == 1) x = (out->pixelWidth - widths[i]) / 2;
    else if (align == 2) x = out->pixelWidth - widths[i];
    blitLine(s, *out, x, static_cast<int>(i) * skip);
    SDL_FreeSurface(s);
  }
  return out;
}

}  // namespace engine
