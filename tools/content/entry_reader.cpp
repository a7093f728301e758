#include "entry_reader.h"

#include <cmath>

using nlohmann::json;

namespace contentgen {

EntryReader::EntryReader(const json& entry, std::string where, std::vector<std::string>& errors, const json* strict)
    : entry_(entry), strict_(strict ? strict : &entry), where_(std::move(where)), errors_(errors) {}

bool EntryReader::has(const std::string& key) const { return entry_.is_object() && entry_.contains(key); }

const json& EntryReader::raw(const std::string& key) {
  used_.insert(key);
  return entry_.at(key);
}

std::string EntryReader::string(const std::string& key, const std::string& fallback) {
  if (!has(key)) return fallback;
  const json& v = raw(key);
  if (!v.is_string()) {
    fail("\"" + key + "\" must be a string");
    return fallback;
  }
  return v.get<std::string>();
}

double EntryReader::number(const std::string& key, double fallback, double min, double max) {
  if (!has(key)) return fallback;
  const json& v = raw(key);
  if (!v.is_number() || !std::isfinite(v.get<double>())) {
    fail("\"" + key + "\" must be a number");
    return fallback;
  }
  double d = v.get<double>();
  if (d < min || d > max) {
    fail("\"" + key + "\" must be between " + json(min).dump() + " and " + json(max).dump());
    return fallback;
  }
  return d;
}

int EntryReader::integer(const std::string& key, int fallback, int min, int max) {
  if (!has(key)) return fallback;
  const json& v = raw(key);
  if (!v.is_number_integer()) {
    fail("\"" + key + "\" must be a whole number");
    return fallback;
  }
  long long i = v.get<long long>();
  if (i < min || i > max) {
    fail("\"" + key + "\" must be between " + std::to_string(min) + " and " + std::to_string(max));
    return fallback;
  }
  return static_cast<int>(i);
}

Colour EntryReader::colour(const std::string& key, Colour fallback) {
  if (!has(key)) return fallback;
  const json& v = raw(key);
  auto c = v.is_string() ? parseColour(v.get<std::string>()) : std::nullopt;
  if (!c) {
    fail("\"" + key + "\" must be a colour like \"#ffcc00\", \"#ffcc0080\" or \"transparent\"");
    return fallback;
  }
  return *c;
}

void EntryReader::fail(const std::string& message) {
  failed_ = true;
  if (!message.empty()) errors_.push_back(where_ + ": " + message);
}

void EntryReader::finish() {
  if (!strict_->is_object()) return;
  for (const auto& [key, _] : strict_->items())
    if (key != "comment" && !used_.count(key)) fail("unknown key \"" + key + "\"");
}

}  // namespace contentgen
