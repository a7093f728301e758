#include "engine/record.h"

namespace engine {

double Record::num(const std::string& key, double fallback) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return fallback;
  const std::any& v = it->second;
  if (auto p = std::any_cast<double>(&v)) return *p;
  if (auto p = std::any_cast<float>(&v)) return *p;
  if (auto p = std::any_cast<int>(&v)) return *p;
  if (auto p = std::any_cast<long>(&v)) return static_cast<double>(*p);
  if (auto p = std::any_cast<bool>(&v)) return *p ? 1 : 0;
  return fallback;
}

std::string Record::str(const std::string& key, const std::string& fallback) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return fallback;
  if (auto p = std::any_cast<std::string>(&it->second)) return *p;
  if (auto p = std::any_cast<const char*>(&it->second)) return *p;
  return fallback;
}

bool Record::flag(const std::string& key, bool fallback) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return fallback;
  if (auto p = std::any_cast<bool>(&it->second)) return *p;
  return num(key, fallback ? 1 : 0) != 0;
}

}  // namespace engine
