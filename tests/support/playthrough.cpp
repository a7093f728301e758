#include "support/playthrough.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/resources.h"
#include "support/harness.h"

namespace engine::test {

namespace fs = std::filesystem;

void PlayThroughTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() / ("nf_playthrough_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
         std::to_string(::getpid()));
  fs::remove_all(dir_);
  fs::create_directories(docs());
}

void PlayThroughTest::TearDown() {
  if (!HasFailure()) fs::remove_all(dir_);
}

int PlayThroughTest::runScript(const std::string& script, int seed, const std::string& args) {
  const fs::path file = fs::path(NF_TEST_SOURCE_DIR) / "scripts" / script;
  const std::string cmd = "cd '" + dir_.string() + "' && '" + NF_APP_EXECUTABLE + "' --headless --debug --seed " +
                          std::to_string(seed) + " --documents '" + docs().string() + "' --script '" + file.string() +
                          "' " + args + " >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  std::ifstream f(dir_ / "err.txt");
  std::stringstream ss;
  ss << f.rdbuf();
  log_ = ss.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PlayThroughTest::matchesReference(const std::string& png, const std::string& reference, double tolerance) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> actual;
  if (!loadImageFile((dir_ / png).string(), w, h, actual)) {
    ADD_FAILURE() << "no screenshot " << (dir_ / png);
    return false;
  }
  const fs::path ref = fs::path(NF_TEST_SOURCE_DIR) / "references" / reference;
  if (!fs::exists(ref)) {
    fs::create_directories(ref.parent_path());
    fs::copy_file(dir_ / png, ref);
    std::printf("[PlayThrough] reference written: %s\n", ref.string().c_str());
    return true;
  }
  int rw = 0, rh = 0;
  std::vector<std::uint8_t> expected;
  if (!loadImageFile(ref.string(), rw, rh, expected)) {
    ADD_FAILURE() << "cannot read reference " << ref;
    return false;
  }
  if (rw != w || rh != h) {
    ADD_FAILURE() << png << " is " << w << "x" << h << ", its reference " << rw << "x" << rh;
    return false;
  }
  const std::string why = meanDifference(expected, actual, w, h, tolerance);
  if (!why.empty()) ADD_FAILURE() << (dir_ / png) << " differs from " << ref << ": " << why;
  return why.empty();
}

void PlayThroughTest::writeDocument(const std::string& name, const std::string& text) {
  std::ofstream(docs() / name) << text;
}

std::string PlayThroughTest::readDocument(const std::string& name) const {
  std::ifstream f(docs() / name);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace engine::test
