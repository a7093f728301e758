#include "engine/log.h"

#include <cstdio>

namespace engine {
namespace {
LogSink& sink() {
  static LogSink s = stderrLogSink();
  return s;
}
}  // namespace

void log(const std::string& line) {
  if (auto& s = sink()) s(line);
}

void setLogSink(LogSink s) { sink() = std::move(s); }

LogSink stderrLogSink() {
  return [](const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
  };
}

}  // namespace engine
