/*
 * Holds one parsed JSON dictionary in a function-local static and turns its entries into typed
 * records on demand. Lookups find nothing until load has succeeded, since the value is then a JSON
 * null and not an object; clear and a failed load bring that state back.
 */
#include "core/booksystem/sceneitems/games/nature/photosafariassetsdata.h"

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app::photosafari::assetsdata {

namespace {

constexpr const char* kTag = "[Photo safari data]";

nlohmann::json& dictionary() {
  static nlohmann::json data;
  return data;
}

}  // namespace

bool load(const std::string& path, engine::Dir dir) {
  engine::log("Load Diccionary");
  // Emptied before reading, so that a failed load leaves no records of an earlier file behind.
  dictionary() = nlohmann::json();
  auto data = engine::rt().files().loadJson(path, dir);
  if (!data || !data->is_object()) {
    engine::log(std::string(kTag) + " - Error: no dictionary in " + path);
    return false;
  }
  dictionary() = std::move(*data);
  return true;
}

void clear() { dictionary() = nlohmann::json(); }

std::optional<AnimalRecord> getItem(const std::string& id, const GetItemOptions& options) {
  const nlohmann::json& data = dictionary();
  if (!data.is_object()) return std::nullopt;
  auto section = data.find(options.section);
  if (section == data.end() || !section->is_object()) return std::nullopt;
  auto found = section->find(id);
  if (found == section->end()) return std::nullopt;
  const nlohmann::json& r = *found;
  AnimalRecord record;
  try {
    if (auto image = r.find("image"); image != r.end() && image->is_array())
      for (const auto& entry : *image)
        if (entry.is_string()) record.image.push_back(entry.get<std::string>());
    // A missing spine, a list shorter than two or a value of the wrong type throws here, and the
    // catch turns that into no record. The two fields after it fall back to defaults when absent.
    const auto& spine = r.at("spine");
    record.spineName = spine.at(0).get<std::string>();
    record.spineScale = spine.at(1).get<float>();
    record.scaleCorrection = r.value("scalecorrection", 1.0f);
    record.flies = r.value("flies", false);
  } catch (const nlohmann::json::exception&) {
    engine::log(std::string(kTag) + " - Error: malformed record " + id);
    return std::nullopt;
  }
  if (options.hasImage && record.image.empty()) return std::nullopt;
  return record;
}

}  // namespace app::photosafari::assetsdata
