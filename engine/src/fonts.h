#pragma once
// Font lookup and the TTF font cache behind Resources (engine-private).
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/resources.h"

namespace engine {

class FontCache {
 public:
  explicit FontCache(std::string resourceDir);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The file of a font name: RESOURCE_DIR/NAME, NAME.ttf, resource/fonts/NAME
  // (.ttf, .otf); then the alias table resource/fonts/fonts.json (name ->
  // font name, looked up the same way); then the system's fonts by file or
  // family name. Unknown names fall back to DejaVuSans, logged once per name.
  std::string file(const std::string& name);
  // Cached by (file, pixel size); nullptr when the file does not open (logged once).
  TTF_Font* open(const std::string& file, int pixelSize);
  void clear();

 private:
  bool ensureInit();
  std::string findSystem(const std::string& name);
  std::string lookup(const std::string& name, int depth);
  const std::unordered_map<std::string, std::string>& aliases();

  std::string resourceDir_;
  std::unordered_map<std::string, std::string> files_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::set<std::string> failed_;
  std::unordered_map<std::string, std::string> system_;  // lower-case stem -> file
  bool systemScanned_ = false;
  std::unordered_map<std::string, std::string> aliases_;
  bool aliasesRead_ = false;
  bool initDone_ = false, initFailed_ = false;
};

// Lays out UTF-8 text: "\n" breaks lines, words wrap at wrapWidth design
// units (0: no wrapping), lines align left/center/right. Glyphs are white on
// transparent at `pixelScale` pixels per unit. With a wrap width and a box
// height the size goes down until no word is cut and the lines fit.
std::shared_ptr<TextLayout> layoutText(FontCache& fonts, const std::string& text, const std::string& font,
                                       float fontSize, float wrapWidth, int align, int pixelScale,
                                       float boxHeight = 0);

}  // namespace engine
