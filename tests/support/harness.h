#pragma once
// A fixture for tests that draw or play screens: a fresh runtime per test on
// the virtual clock, a headless SDL platform made on the first draw, the log
// captured, and helpers for input, pixels and reference images.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"
#include "engine/runtime.h"

namespace engine::test {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};
void PrintTo(const Pixel& p, std::ostream* os);

// Whether every channel is within `tolerance` (0..255) of the expected one.
bool near(const Pixel& actual, const Pixel& expected, int tolerance = 3);

// Empty when the mean absolute difference per channel of two RGBA pictures
// of the same size stays within `tolerance`; else what differs.
std::string meanDifference(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& actual,
                           int width, int height, double tolerance);

class EngineTest : public ::testing::Test {
 protected:
  // contentDir becomes the runtime's resource directory.
  explicit EngineTest(std::string contentDir = NF_TEST_CONTENT);
  ~EngineTest() override;
  void SetUp() override;
  void TearDown() override;

  // Used by SetUp and restart(); a derived fixture may change them in its
  // constructor. resourceDir, documentsDir and tempDir are filled in.
  RuntimeOptions options;

  Runtime& runtime() { return *runtime_; }
  Group& stage() { return runtime_->stage(); }
  // A new runtime from `options` (the platform follows on the next draw).
  void restart();
  // Window size in pixels of the runtime and the headless platform.
  void setWindowSize(int width, int height);

  void advance(double ms) { runtime_->advance(ms); }
  void touch(int id, const std::string& phase, float x, float y);
  void tap(float x, float y);  // began + ended, content coordinates
  void key(const std::string& name);  // down + up
  void key(const std::string& name, const std::string& phase);

  // The headless platform, made on first use; nullptr when it cannot start.
  Platform* platform();
  // Set before the first draw: the platform opens a real window instead
  // (needs an X display).
  bool windowed = false;
  // Draws the stage; false when there is no platform (the test fails).
  bool render();
  // Writes the last frame (rendering first if none) as PNG; relative names
  // go to outputDir(). Returns the path written, empty on failure.
  std::string screenshot(const std::string& name);
  // A pixel of the last frame (rendering first if none).
  Pixel pixelAt(int x, int y);
  // Size of the last frame (rendering first if none).
  int frameWidth() { return readFrame() ? frameW_ : 0; }
  int frameHeight() { return readFrame() ? frameH_ : 0; }
  // Mean absolute difference per channel against a reference PNG (relative
  // names under tests/references/). A missing reference is written from the
  // frame and the comparison passes, with a line on stdout.
  bool compareWithReference(const std::string& pngPath, double tolerance = 2.0);

  const std::vector<std::string>& logs() const { return logs_; }
  int countLogs(std::string_view substring) const;
  void clearLogs() { logs_.clear(); }

  const std::string& contentDir() const { return contentDir_; }
  const std::string& documentsDir() const { return documentsDir_; }
  const std::string& tempDir() const { return tempDir_; }
  // tests/output/<suite>/<test>/ in the build tree, created on demand.
  std::string outputDir();

 private:
  bool readFrame();

  std::string contentDir_, rootDir_, documentsDir_, tempDir_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Platform> platform_;
  int platformW_ = 0, platformH_ = 0;
  bool platformFailed_ = false;
  std::vector<std::uint8_t> frame_;
  int frameW_ = 0, frameH_ = 0;
  bool frameValid_ = false, rendered_ = false;
  std::vector<std::string> logs_;
};

}  // namespace engine::test
