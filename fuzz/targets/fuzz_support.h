#pragma once
// What the fuzz targets share: a quiet log, one runtime over a scratch
// folder (resource and documents directories) made on first use, and a way
// to put the input where a reader looks for its file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/files.h"

namespace fuzz {

// The runtime, made once per process with the log silenced.
void ensureRuntime();
// Writes the bytes as `name` in the directory `dir` of the runtime.
void putFile(const std::string& name, std::string_view bytes, engine::Dir dir = engine::Dir::Resource);
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
