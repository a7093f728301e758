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
  // RGBA8 pixels, kept for masks and hit tests; may be released after upload.
  std::vector<std::uint8_t> pixels;
  mutable std::shared_ptr<Texture> texture;  // set by the canvas on first draw
  bool valid() const { return width > 0 && height > 0; }
};

struct TextLayout {
  float width = 0, height = 0;  // design units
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
  // Cached by resolved path; missing files are logged once and give an
  // invalid source.
  std::shared_ptr<const ImageSource> image(const std::string& path);
  std::shared_ptr<TextLayout> layoutText(const std::string& text, const std::string& font,
                                         float fontSize, float wrapWidth, int align);
  void clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string resourceDir_;
};

}  // namespace engine
