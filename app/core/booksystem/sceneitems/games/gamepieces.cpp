/*
 * Turns a game's XML image elements into pictures and gives them shared motion, masking and a
 * particle effect. newGameImage joins the folder it is handed, which imageFolderOf can supply,
 * with the name from imageFileOf. Nothing is kept between calls; files and transitions come from
 * the engine runtime, which must be up.
 */
#include "core/booksystem/sceneitems/games/gamepieces.h"

#include <string_view>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/contentbounds.h"
#include "core/libs/particledesigner.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {
constexpr const char* kStarsFile = "resource/particles/stars.json";
}

std::string imageFileOf(const XmlElement& element) {
  const XmlElement* file = element.child("file");
  std::string_view s = file ? file->text() : element.text();
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  // `last` is the index of the final kept character, so the length needs + 1: " a.png " gives
  // first 1, last 5 and 5 characters.
  return std::string(s.substr(first, last - first + 1));
}

std::string imageFolderOf(const GameAbstract& game, const XmlElement& element) {
  // The common flag outranks `path`, and only the exact value "1" sets it.
  if (element.attr("iscommonresource") == std::optional<std::string_view>("1")) return GameAbstract::kCommonFolder;
  if (auto path = element.attr("path")) return std::string(*path);
  return game.pResourcePath;
}

engine::Ref<engine::Image> newGameImage(const GameAbstract& game, engine::Group* parent, const XmlElement& element,
                                        const std::string& folder) {
  // No separator is added between folder and file, so the folder must end with its slash.
  const std::string path = engine::rt().files().pathFor(folder + imageFileOf(element), game.pBasePath);
  return engine::newImage(parent, path, contentSizeOr(element, "width", 0, "[Game]"),
                          contentSizeOr(element, "height", 0, "[Game]"));
}

void glideTo(const engine::Ref<engine::DisplayObject>& object, float x, float y, double ms) {
  engine::DisplayObject* o = object.get();
  if (!o) return;
  engine::Transitions& transitions = engine::rt().transitions();
  // An older tween left running would keep writing x and y against the new one.
  transitions.cancel(o);
  engine::Tween t;
  t.set("x", x).set("y", y);
  t.time = ms;
  t.easing = engine::easing::outQuad;
  transitions.to(object, t);
}

void starBurst(engine::Group* parent, float x, float y) {
  particledesigner::ParticleEffect stars = particledesigner::newEmitter(parent, kStarsFile);
  if (stars) {
    stars->x = x;
    stars->y = y;
  }
}

bool setMaskAtSize(engine::DisplayObject& object, const std::string& path, float w, float h) {
  if (!object.setMask(path)) return false;
  if (const auto& mask = object.mask(); mask && mask->valid()) {
    // A mask 100 pixels wide over a drawn width of 200 gets a scale of 2.
    object.maskScaleX = w / static_cast<float>(mask->width);
    object.maskScaleY = h / static_cast<float>(mask->height);
  }
  return true;
}

}  // namespace app
