#pragma once
// The photo safari's animal dictionary: one for the whole app, replaced by
// each load. The file is a JSON object of sections, each mapping an animal
// id to its record; the game reads the section "base".
#include <optional>
#include <string>
#include <vector>

#include "engine/files.h"

namespace app::photosafari::assetsdata {

struct AnimalRecord {
  std::vector<std::string> image;  // the first entry names the icon
  std::string spineName;
  float spineScale = 1, scaleCorrection = 1;
  bool flies = false;
};

struct GetItemOptions {
  std::optional<std::string> language;  // the current language when unset
  bool hasImage = false;                // only records with an image
  std::string section = "base";
};

// Reads the file (from the resource directory unless told); false (logged) when it is
// missing or not an object, which leaves the dictionary empty.
bool load(const std::string& path, engine::Dir dir = engine::Dir::Resource);
// Nothing when the file, the section or the id is missing, when the record
// is malformed (logged), or when hasImage is asked and it has no image.
std::optional<AnimalRecord> getItem(const std::string& id, const GetItemOptions& options = {});
// Forgets the dictionary.
void clear();

}  // namespace app::photosafari::assetsdata
