#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace contentgen {

namespace {

std::string readTail(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  if (text.size() > limit) text = "..." + text.substr(text.size() - limit);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

RunResult runProgram(const std::vector<std::string>& argv, const std::string& logPath) {
  RunResult result;
  if (argv.empty()) {
    result.message = "empty command";
    return result;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    result.message = "cannot run " + argv[0] + ": " + std::strerror(err);
    return result;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.message = "waiting for " + argv[0] + ": " + std::strerror(errno);
      return result;
    }
  }
  std::string output = readTail(logPath, 2000);
  ::unlink(logPath.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.ok = true;
    return result;
  }
  std::ostringstream msg;
  msg << argv[0];
  if (WIFEXITED(status))
    msg << " exited with status " << WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    msg << " killed by signal " << WTERMSIG(status);
  if (!output.empty()) msg << ": " << output;
  result.message = msg.str();
  return result;
}

}  // namespace contentgen
