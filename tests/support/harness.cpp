#include "support/harness.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace fs = std::filesystem;

namespace engine::test {

void PrintTo(const Pixel& p, std::ostream* os) { *os << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")"; }

bool near(const Pixel& a, const Pixel& e, int t) {
  return std::abs(a.r - e.r) <= t && std::abs(a.g - e.g) <= t && std::abs(a.b - e.b) <= t && std::abs(a.a - e.a) <= t;
}

EngineTest::EngineTest(std::string contentDir) : contentDir_(std::move(contentDir)) {}

EngineTest::~EngineTest() = default;

void EngineTest::SetUp() {
  logs_.clear();
  setLogSink([this](const std::string& line) { logs_.push_back(line); });
  std::string pattern = (fs::temp_directory_path() / "nf-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) FAIL() << "cannot make a temporary directory";
  rootDir_ = pattern;
  documentsDir_ = rootDir_ + "/documents";
  tempDir_ = rootDir_ + "/tmp";
  fs::create_directories(documentsDir_);
  fs::create_directories(tempDir_);
  restart();
}

void EngineTest::TearDown() {
  platform_.reset();
  runtime_.reset();
  std::error_code ec;
  if (!rootDir_.empty()) fs::remove_all(rootDir_, ec);
  setLogSink(stderrLogSink());
  if (HasFailure() && !logs_.empty()) {
    std::cerr << "Captured log:\n";
    for (const auto& l : logs_) std::cerr << "  " << l << "\n";
  }
}

void EngineTest::restart() {
  options.resourceDir = contentDir_;
  options.documentsDir = documentsDir_;
  options.tempDir = tempDir_;
  runtime_.reset();  // one runtime at a time
  runtime_ = std::make_unique<Runtime>(options);
  frameValid_ = rendered_ = false;
}

void EngineTest::setWindowSize(int w, int h) {
  options.windowWidth = w;
  options.windowHeight = h;
  runtime_->setWindowSize(w, h);
}

void EngineTest::touch(int id, const std::string& phase, float x, float y) { runtime_->input().touch(id, phase, x, y); }

void EngineTest::tap(float x, float y) {
  touch(0, "began", x, y);
  touch(0, "ended", x, y);
}

void EngineTest::key(const std::string& name) {
  key(name, "down");
  key(name, "up");
}

void EngineTest::key(const std::string& name, const std::string& phase) { runtime_->input().key(name, phase); }

Platform* EngineTest::platform() {
  const int w = runtime_->content().pixelWidth, h = runtime_->content().pixelHeight;
  if (platform_ && (platformW_ != w || platformH_ != h)) platform_.reset();
  if (!platform_ && !platformFailed_) {
    PlatformOptions po;
    po.headless = !windowed;
    po.width = w;
    po.height = h;
    platform_ = Platform::create(po);
    platformFailed_ = !platform_;
    platformW_ = w;
    platformH_ = h;
  }
  return platform_.get();
}

bool EngineTest::render() {
  Platform* p = platform();
  if (!p) {
    ADD_FAILURE() << "no headless platform";
    return false;
  }
  p->render(*runtime_);
  rendered_ = true;
  frameValid_ = false;
  return true;
}

bool EngineTest::readFrame() {
  if (!rendered_ && !render()) return false;
  if (frameValid_) return true;
  frameValid_ = platform_ && platform_->readPixels(frame_, frameW_, frameH_);
  if (!frameValid_) ADD_FAILURE() << "cannot read the frame back";
  return frameValid_;
}

std::string EngineTest::outputDir() {
  // Beside the test binary, so that it lands in the build tree.
  std::error_code ec;
  fs::path base = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) base = fs::current_path();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = base / "output" / (info ? info->test_suite_name() : "none") / (info ? info->name() : "none");
  fs::create_directories(dir, ec);
  return dir.string();
}

std::string EngineTest::screenshot(const std::string& name) {
  if (!readFrame()) return {};
  fs::path path(name);
  if (path.is_relative()) path = fs::path(outputDir()) / path;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (!savePng(path.string(), frameW_, frameH_, frame_.data())) return {};
  return path.string();
}

Pixel EngineTest::pixelAt(int x, int y) {
  if (!readFrame()) return {};
  if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the " << frameW_ << "x" << frameH_ << " frame";
    return {};
  }
  const std::uint8_t* p = &frame_[(static_cast<size_t>(y) * frameW_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool EngineTest::compareWithReference(const std::string& pngPath, double tolerance) {
  if (!readFrame()) return false;
  fs::path ref(pngPath);
  if (ref.is_relative()) ref = fs::path(NF_TEST_SOURCE_DIR) / "references" / ref;
  std::error_code ec;
  if (!fs::exists(ref, ec)) {
    fs::create_directories(ref.parent_path(), ec);
    const bool ok = savePng(ref.string(), frameW_, frameH_, frame_.data());
    std::printf("[Harness] reference written: %s\n", ref.string().c_str());
    if (!ok) ADD_FAILURE() << "cannot write reference " << ref;
    return ok;
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> expected;
  if (!loadImageFile(ref.string(), w, h, expected)) {
    ADD_FAILURE() << "cannot read reference " << ref;
    return false;
  }
  const std::string actualName = ref.stem().string() + "-actual.png";
  if (w != frameW_ || h != frameH_) {
    ADD_FAILURE() << "reference " << ref << " is " << w << "x" << h << ", the frame " << frameW_ << "x" << frameH_
                  << " (frame saved as " << screenshot(actualName) << ")";
    return false;
  }
  const std::string why = meanDifference(expected, frame_, w, h, tolerance);
  if (!why.empty())
    ADD_FAILURE() << "frame differs from " << ref << ": " << why << " (frame saved as " << screenshot(actualName) << ")";
  return why.empty();
}

std::string meanDifference(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& actual,
                           int width, int height, double tolerance) {
  double sum[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    sum[i % 4] += std::abs(int(expected[i]) - int(actual[i]));
  const double n = static_cast<double>(width) * height;
  bool ok = expected.size() == actual.size();
  for (double s : sum) ok = ok && s / n <= tolerance;
  if (ok) return {};
  return "mean difference r " + std::to_string(sum[0] / n) + " g " + std::to_string(sum[1] / n) + " b " +
         std::to_string(sum[2] / n) + " a " + std::to_string(sum[3] / n) + " (tolerance " + std::to_string(tolerance) +
         ")";
}

int EngineTest::countLogs(std::string_view s) const {
  int n = 0;
  for (const auto& l : logs_)
    if (l.find(s) != std::string::npos) ++n;
  return n;
}

}  // namespace engine::test
