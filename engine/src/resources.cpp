#include "engine/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/log.h"
#include "fonts.h"

namespace engine {
namespace {

// SDL_image loads its codecs on demand; initialising once keeps that cost
// out of the first draw. Never quit: other runtimes may still decode.
void ensureImageCodecs() {
  static bool done = false;
  if (done) return;
  done = true;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

// A weak cache: things live while something holds them.
template <class T>
using WeakCache = std::unordered_map<std::string, std::weak_ptr<T>>;

template <class T>
std::shared_ptr<T> heldIn(const WeakCache<T>& cache, const std::string& key) {
  auto it = cache.find(key);
  return it == cache.end() ? nullptr : it->second.lock();
}

template <class T>
void keepIn(WeakCache<T>& cache, const std::string& key, const std::shared_ptr<T>& value) {
  // Entries of things let go are swept now and then, so the map stays small.
  if (cache.size() > 64 && cache.size() % 64 == 0)
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
  cache[key] = value;
}

}  // namespace

struct Resources::Impl {
  explicit Impl(const std::string& dir) : fonts(dir) {}
  // Pictures live while something shows or holds them; the ones that do not
  // load stay, so that each is logged once.
  WeakCache<ImageSource> images;
  std::unordered_map<std::string, std::shared_ptr<ImageSource>> missing;
  // Texts laid out alike share one layout, and so one texture: an outlined
  // text is nine copies of itself.
  WeakCache<TextLayout> layouts;
  FontCache fonts;
};

Resources::Resources(std::string dir) : impl_(std::make_unique<Impl>(dir)), resourceDir_(std::move(dir)) {}

Resources::~Resources() = default;

std::string Resources::resolve(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_absolute()) return p.lexically_normal().string();
  return (std::filesystem::path(resourceDir_) / p).lexically_normal().string();
}

std::shared_ptr<const ImageSource> Resources::image(const std::string& path) {
  const std::string full = resolve(path);
  if (auto it = impl_->missing.find(full); it != impl_->missing.end()) return it->second;
  if (auto held = heldIn(impl_->images, full)) return held;
  auto src = std::make_shared<ImageSource>();
  src->path = full;
  if (!loadImageFile(full, src->width, src->height, src->pixels)) {
    src->width = src->height = 0;
    src->pixels.clear();
    log("[Resources] - Error: cannot load image: " + full);
    impl_->images.erase(full);
    impl_->missing.emplace(full, src);
    return src;
  }
  src->reloadable = true;
  keepIn(impl_->images, full, src);
  return src;
}

std::shared_ptr<TextLayout> Resources::layoutText(const std::string& text, const std::string& font, float fontSize,
                                                  float wrapWidth, int align, float boxHeight) {
  std::string key = text;
  key.push_back('\0');
  key += font;
  key.push_back('\0');
  const float numbers[3] = {fontSize, wrapWidth, boxHeight};
  const int ints[2] = {align, pixelScale_};
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key.append(reinterpret_cast<const char*>(ints), sizeof ints);
  if (auto held = heldIn(impl_->layouts, key)) return held;
  auto made = engine::layoutText(impl_->fonts, text, font, fontSize, wrapWidth, align, pixelScale_, boxHeight);
  if (made) keepIn(impl_->layouts, key, made);
  return made;
}

std::string Resources::fontFile(const std::string& font) { return impl_->fonts.file(font); }

void Resources::clear() {
  impl_->images.clear();
  impl_->missing.clear();
  impl_->layouts.clear();
  impl_->fonts.clear();
}

bool ImageSource::ensurePixels() const {
  const size_t size = static_cast<size_t>(width) * height * 4;
  if (pixels.size() >= size) return valid();
  if (!reloadable || !valid()) return false;
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  if (!loadImageFile(path, w, h, rgba) || w != width || h != height) {
    log("[Resources] - Error: cannot decode image again: " + path);
    return false;
  }
  pixels = std::move(rgba);
  return true;
}

const std::vector<std::uint8_t>& ImageSource::pixelData() const {
  keepPixels = true;
  ensurePixels();
  return pixels;
}

void ImageSource::releasePixels() const {
  if (!reloadable || keepPixels) return;
  std::vector<std::uint8_t>().swap(pixels);
}

float ImageSource::coverage(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  if (pixels.empty()) pixelData();
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  if (i + 3 >= pixels.size()) return 0;
  const std::uint8_t* p = &pixels[i];
  return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.f * (p[3] / 255.f);
}

bool loadImageFile(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
  ensureImageCodecs();
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  width = s->w;
  height = s->h;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(y) * width * 4], static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(width) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return width > 0 && height > 0;
}

bool savePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
  ensureImageCodecs();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  // The encoder does not see every failed write (a full disk shows only
  // when the file is closed), so the close counts too.
  SDL_RWops* out = s ? SDL_RWFromFile(path.c_str(), "wb") : nullptr;
  bool ok = out && IMG_SavePNG_RW(s, out, 0) == 0;
  if (out && SDL_RWclose(out) != 0) ok = false;
  if (!ok) log("[Resources] - Error: cannot save image: " + path + " (" + SDL_GetError() + ")");
  if (s) SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
