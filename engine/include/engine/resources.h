#pragma once
// Decoded media shared between display objects: images by path, fonts by
// name and size, text layouts. Decoding runs on the CPU so that sizes and
// pixels are known without a renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

struct ImageSource {
  std::string path;
  int width = 0, height = 0;  // 0 when the file is missing or does not decode
  // RGBA8 pixels, rows top first. A picture that can be decoded again lets
  // them go once its texture exists, unless kept: read them through
  // pixelData().
  mutable std::vector<std::uint8_t> pixels;
  mutable std::shared_ptr<Texture> texture;  // set by the canvas on first draw
  // Its luminance as coverage, made by the canvas when it serves as a mask.
  mutable std::shared_ptr<Texture> maskTexture;
  bool nearest = false;  // sampled without smoothing (block pictures)
  // Whether `path` decodes to these pixels again (pictures of the cache).
  bool reloadable = false;
  // Kept in memory: what masks, masked hit tests and outlines read.
  mutable bool keepPixels = false;
  bool valid() const { return width > 0 && height > 0; }
  // The pixels, decoded again from the file when they were let go (logged
  // and empty when that fails); from then on they are kept.
  const std::vector<std::uint8_t>& pixelData() const;
  // Decodes them again if they were let go, without keeping them.
  bool ensurePixels() const;
  // Lets them go when they can be decoded again and are not kept.
  void releasePixels() const;
  // Luminance times alpha (0..1) of the pixel at (x, y); 0 outside or
  // without pixels.
  float coverage(int x, int y) const;
};

struct TextLayout {
  float width = 0, height = 0;  // design units
  float fontSize = 0;           // as laid out: smaller than asked when fitted to a box
  float widestLine = 0;         // design units
  int lineCount = 0;
  int pixelScale = 1;           // pixels per design unit in `pixels`
  int pixelWidth = 0, pixelHeight = 0;
  std::vector<std::uint8_t> pixels;  // RGBA8, white glyphs on transparent
  mutable std::shared_ptr<Texture> texture;
};

class Resources {
 public:
  explicit Resources(std::string resourceDir);
  ~Resources();
  const std::string& resourceDir() const { return resourceDir_; }
  // Relative paths resolve against the resource directory.
  std::string resolve(const std::string& path) const;
  // Cached by resolved path; missing files are logged once and give an
  // invalid source.
  std::shared_ptr<const ImageSource> image(const std::string& path);
  // align: 0 left, 1 center, 2 right (TextAlign). wrapWidth 0: no wrapping.
  // boxHeight > 0 with a wrap width: a box the text is fitted into. Texts
  // laid out alike get the same layout while one holds it: not to be changed.
  std::shared_ptr<TextLayout> layoutText(const std::string& text, const std::string& font,
                                         float fontSize, float wrapWidth, int align, float boxHeight = 0);
  // The font file a name stands for (see fonts.cpp for the search order).
  std::string fontFile(const std::string& font);
  // Pixels per design unit of text layouts; the window may raise it so that
  // text stays crisp when the content is scaled up.
  int pixelScale() const { return pixelScale_; }
  void setPixelScale(int scale) { pixelScale_ = scale < 1 ? 1 : scale; }
  void clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string resourceDir_;
  int pixelScale_ = 2;
};

// Image files outside the cache (screenshots, tools, tests): RGBA8 rows, top
// first. loadImageFile fails quietly (callers say what failed); savePng logs.
bool loadImageFile(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);
bool savePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace engine
