#pragma once
// One log function for the whole program. The sink decides where lines go:
// standard error by default, nowhere when silenced, a vector in tests.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(const std::string&)>;

void log(const std::string& line);
// Replaces the sink; an empty function silences logging.
void setLogSink(LogSink sink);
LogSink stderrLogSink();

}  // namespace engine
