/*
 * Shared groundwork for scene items: baseClassBuild makes the group and settles pResourcePath and
 * pBasePath, and the image helpers read those two, so a type's build calls it before loading
 * anything. newItemImage joins the resource path and a file name, checks for the file in the base
 * directory and loads it through inBaseDir. itemFileName needs no such state and reads the element
 * alone.
 */
#include "core/booksystem/sceneitems/sceneitemabstract.h"

#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace app {

namespace {

// The result is a view into s and lives no longer than its text. " a.png\n" has first 1 and last
// 5, which gives the five characters "a.png"; blanks alone give an empty view.
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string itemFileName(const XmlElement& element) {
  const XmlElement* file = element.child("file");
  return std::string(trimmed(file ? file->text() : element.text()));
}

std::shared_ptr<engine::Group> SceneItemAbstract::baseClassBuild(const std::string& id, const XmlElement& element,
                                                                 const std::string& resourcePath,
                                                                 std::optional<engine::Dir> baseDir,
                                                                 SceneItem* parent) {
  auto group = engine::makeGroup();
  group->anchorChildren = true;
  pDisplayGroup = group;
  pId = id;
  pItemXML = &element;
  pBasePath = baseDir.value_or(engine::Dir::Resource);
  pParentItem = parent;

  // Later steps override earlier ones: the given path, then a parent's non-empty path, then
  // "resource/common/" for a common resource, then the element's own `path`. Given "a/", a parent
  // with "b/" and `path` "c/", the result is "c/".
  pResourcePath = resourcePath;
  if (parent && !parent->pResourcePath.empty()) pResourcePath = parent->pResourcePath;
  const bool common = element.attr("iscommonresource") == std::optional<std::string_view>("1");
  if (auto path = element.attr("path")) {
    pResourcePath = std::string(*path);
    if (common) {
      engine::log("[WARNING] - Cannot define a path to a common resource. At item.\t" + id);
      engine::log("[WARNING] - Using " + pResourcePath + " as resource path");
    }
  } else if (common) {
    pResourcePath = "resource/common/";
  }
  return group;
}

void SceneItemAbstract::baseClassDestroy() { SceneItem::destroy(); }

std::string SceneItemAbstract::inBaseDir(const std::string& relative) const {
  if (pBasePath == engine::Dir::Resource) return relative;
  return engine::rt().files().pathFor(relative, pBasePath);
}

bool SceneItemAbstract::existsInBaseDir(const std::string& relative) const {
  const engine::Files& files = engine::rt().files();
  const std::string full = files.pathFor(relative, pBasePath);
  return !full.empty() && files.exists(full);
}

engine::Ref<engine::Image> SceneItemAbstract::newItemImage(engine::Group& into, const std::string& name, float w,
                                                           float h, std::string_view logTag) const {
  // Joined without a separator, so pResourcePath has to end in its own slash.
  const std::string path = pResourcePath + name;
  if (name.empty() || !existsInBaseDir(path))
    engine::log(std::string(logTag) + " - Error: Image not found: " + path + " (item " + pId + ")");
  auto source = engine::rt().resources().image(inBaseDir(path));
  // Each side falls back alone, without keeping proportions: 200 by 0 for a 400 by 300 source
  // gives 200 by 300.
  if (w <= 0) w = static_cast<float>(source->width);
  if (h <= 0) h = static_cast<float>(source->height);
  return into.insertRef(std::make_shared<engine::Image>(source, w, h));
}

}  // namespace app
