#pragma once
// Play-throughs through the built app: a committed script of tests/scripts/
// run headless with a fixed seed in a fresh working folder (documents in
// docs/, the script's screenshots beside them), and its screenshots held
// against references under tests/references/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace engine::test {

class PlayThroughTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Exit code of the app run in dir() with the script and these arguments;
  // its log (debug on) lands in log().
  int runScript(const std::string& script, int seed, const std::string& args);
  // Mean absolute difference per channel of dir()/png against the
  // reference (relative to tests/references/); a missing reference is
  // written from the screenshot, with a line on stdout.
  bool matchesReference(const std::string& png, const std::string& reference, double tolerance = 2.0);

  void writeDocument(const std::string& name, const std::string& text);
  std::string readDocument(const std::string& name) const;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path docs() const { return dir_ / "docs"; }
  const std::string& log() const { return log_; }

 private:
  std::filesystem::path dir_;
  std::string log_;
};

}  // namespace engine::test
