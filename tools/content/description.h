#pragma once
// Reads the description (every *.json file of a folder, in name order) into
// jobs, one per output file. Every problem found is reported, each with the
// file and entry it comes from.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "job.h"

namespace contentgen {

// The app's languages and the espeak-ng voice each is spoken with.
struct Language {
  const char* code;
  const char* voice;
};
const std::vector<Language>& appLanguages();

struct Description {
  std::vector<Job> jobs;
  std::vector<std::string> errors;
};

Description loadDescription(const std::string& folder);
// One file's content; `name` is used in messages. Appends to `into`.
void parseDescriptionFile(const nlohmann::json& file, const std::string& name, Description& into);

}  // namespace contentgen
