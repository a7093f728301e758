#pragma once
// Reads the fields of one description entry, checking types and ranges and
// remembering which keys were used, so that a misspelt key is reported
// rather than silently ignored.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "colour.h"

namespace contentgen {

class EntryReader {
 public:
  // `strict`: the keys that must all be understood (the entry as written;
  // keys that only come from "defaults" may be unused).
  EntryReader(const nlohmann::json& entry, std::string where, std::vector<std::string>& errors,
              const nlohmann::json* strict = nullptr);

  bool has(const std::string& key) const;
  const nlohmann::json& raw(const std::string& key);
  std::string string(const std::string& key, const std::string& fallback);
  double number(const std::string& key, double fallback, double min, double max);
  int integer(const std::string& key, int fallback, int min, int max);
  Colour colour(const std::string& key, Colour fallback);

  // An empty message only marks the entry failed (the reason was reported).
  void fail(const std::string& message);
  // Reports keys that were never read.
  void finish();
  bool failed() const { return failed_; }
  const std::string& where() const { return where_; }
  std::vector<std::string>& errors() { return errors_; }

 private:
  const nlohmann::json& entry_;
  const nlohmann::json* strict_;
  std::string where_;
  std::vector<std::string>& errors_;
  std::set<std::string> used_;
  bool failed_ = false;
};

}  // namespace contentgen
