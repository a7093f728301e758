#include "stamps.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace contentgen {

namespace {
constexpr int kStampsVersion = 1;
}

Stamps Stamps::load(const std::string& path) {
  Stamps s;
  std::ifstream in(path);
  if (!in) return s;
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object() || j.value("version", 0) != kStampsVersion || !j.contains("outputs") || !j["outputs"].is_object())
    return s;
  for (const auto& [out, hash] : j["outputs"].items())
    if (hash.is_string()) s.outputs[out] = hash.get<std::string>();
  return s;
}

bool Stamps::save(const std::string& path) const {
  nlohmann::json j = {{"version", kStampsVersion}, {"outputs", outputs}};
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(1) << "\n";
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace contentgen
