#pragma once
// Brings the build's content tree up to date with the description: links the
// hand-written files, makes the outputs whose entry changed (in parallel),
// removes outputs whose entry went away.
#include <functional>
#include <string>

#include "audio_maker.h"

namespace contentgen {

struct UpdateConfig {
  std::string description;  // folder of *.json
  std::string source;       // the committed content tree (its "description" folder is skipped)
  std::string out;          // the build's content tree
  std::string stamps;       // stamp file
  std::string work;         // scratch folder
  std::string font;         // labels
  Tools tools;
  int jobs = 0;             // 0: one per core, at most 8
  bool force = false;       // remake everything
  std::function<void(const std::string&)> log;
};

struct UpdateSummary {
  int total = 0, made = 0, upToDate = 0, removed = 0, failed = 0;
  bool ok = false;
};

UpdateSummary updateContent(const UpdateConfig& config);

}  // namespace contentgen
