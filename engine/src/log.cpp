#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
LogSink& sink() {
  static LogSink s = stderrLogSink();
  return s;
}
// The audio device opens on a thread of its own and may log from there.
std::recursive_mutex& sinkMutex() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace

void log(const std::string& line) {
  std::lock_guard<std::recursive_mutex> lock(sinkMutex());
  if (auto& s = sink()) s(line);
}

void setLogSink(LogSink s) {
  std::lock_guard<std::recursive_mutex> lock(sinkMutex());
  sink() = std::move(s);
}

LogSink stderrLogSink() {
  return [](const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
  };
}

}  // namespace engine
