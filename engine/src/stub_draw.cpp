// Placeholder until the renderer lands.
#include "engine/canvas.h"
#include "engine/resources.h"
namespace engine {
struct Resources::Impl {};
Resources::Resources(std::string dir) : resourceDir_(std::move(dir)) {}
Resources::~Resources() = default;
std::shared_ptr<const ImageSource> Resources::image(const std::string& path) {
  auto s = std::make_shared<ImageSource>();
  s->path = path;
  return s;
}
std::shared_ptr<TextLayout> Resources::layoutText(const std::string&, const std::string&, float, float, int) {
  return std::make_shared<TextLayout>();
}
void Resources::clear() {}
void drawQuad(Canvas&, Texture*, const Matrix&, const Bounds&, const Color&, BlendMode) {}
void Rect::draw(Canvas&, const Matrix&, float) const {}
void Circle::draw(Canvas&, const Matrix&, float) const {}
void Polygon::draw(Canvas&, const Matrix&, float) const {}
void Line::draw(Canvas&, const Matrix&, float) const {}
void Image::draw(Canvas&, const Matrix&, float) const {}
Text::Text(TextOptions o) : options_(std::move(o)) {}
void Text::setText(std::string t) { options_.text = std::move(t); layout_.reset(); }
const TextLayout& Text::layout() const {
  if (!layout_) layout_ = std::make_shared<TextLayout>();
  return *layout_;
}
float Text::width() const { return layout().width; }
float Text::height() const { return layout().height; }
void Text::draw(Canvas&, const Matrix&, float) const {}
}  // namespace engine
