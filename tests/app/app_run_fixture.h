#pragma once
// Runs the built app as a user would, in a fresh folder of its own that
// holds its documents and what it wrote.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace app::testing {

class AppRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("nf_shell_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Exit code of the app with these arguments, run from `cwd` when given;
  // stderr goes to `log`.
  int run(const std::string& args, const std::filesystem::path& cwd = {}) {
    const std::string cmd = (cwd.empty() ? std::string() : "cd '" + cwd.string() + "' && ") + "'" +
                            NF_APP_EXECUTABLE + "' --documents '" + (dir / "docs").string() + "' " + args + " >'" +
                            (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream f(dir / "err.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    log = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }

  std::filesystem::path dir;
  std::string log;
};

}  // namespace app::testing
