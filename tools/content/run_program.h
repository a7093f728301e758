#pragma once
// Runs an external program from an argument vector (never through a shell),
// its standard output and error going to a log file that is read back.
#include <string>
#include <vector>

namespace contentgen {

struct RunResult {
  bool ok = false;          // started and exited with status 0
  std::string message;      // on failure: why, with the program's own output
};

RunResult runProgram(const std::vector<std::string>& argv, const std::string& logPath);

}  // namespace contentgen
