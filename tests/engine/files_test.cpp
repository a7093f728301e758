#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) / ("nf-files-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "res");
    setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override {
    setLogSink(stderrLogSink());
    fs::remove_all(root);
  }
  Files make() { return Files((root / "res").string(), (root / "docs").string(), (root / "tmp").string()); }
  bool logged(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Files left beside a target (temporary files that were not cleaned up).
  std::vector<std::string> entries(const fs::path& dir) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
  }

  fs::path root;
  std::vector<std::string> lines;
};

}  // namespace

TEST_F(FilesTest, DirectoriesAreCreatedAndNamesResolveUnderThem) {
  Files f = make();
  EXPECT_TRUE(fs::is_directory(root / "docs"));
  EXPECT_TRUE(fs::is_directory(root / "tmp"));
  EXPECT_EQ(f.pathFor("a/b.png"), (root / "res" / "a/b.png").string());
  EXPECT_EQ(f.pathFor("usersdata.json", Dir::Documents), (root / "docs" / "usersdata.json").string());
  EXPECT_EQ(f.pathFor("x", Dir::Temporary), (root / "tmp" / "x").string());
  EXPECT_EQ(f.pathFor("/abs/file.xml"), "/abs/file.xml");
}

TEST_F(FilesTest, DefaultDirectoriesFollowTheEnvironment) {
  const std::string xdg = (root / "xdg").string(), tmp = (root / "t").string();
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string keepXdg = oldXdg ? oldXdg : "", keepTmp = oldTmp ? oldTmp : "";
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  setenv("TMPDIR", tmp.c_str(), 1);
  Files f((root / "res").string(), "", "");
  oldXdg ? setenv("XDG_DATA_HOME", keepXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldTmp ? setenv("TMPDIR", keepTmp.c_str(), 1) : unsetenv("TMPDIR");

  EXPECT_EQ(f.dir(Dir::Documents), xdg + "/nubaandfidrel");
  EXPECT_EQ(f.dir(Dir::Temporary), tmp + "/nubaandfidrel-" + std::to_string(getuid()));
  EXPECT_TRUE(fs::is_directory(f.dir(Dir::Documents)));
  EXPECT_TRUE(fs::is_directory(f.dir(Dir::Temporary)));
}

TEST_F(FilesTest, NamesWithParentComponentsAreRefusedForWritableDirectories) {
  Files f = make();
  for (const char* bad : {"..", "../x.json", "a/../../x", "a/..", "./../x"}) {
    lines.clear();
    EXPECT_EQ(f.pathFor(bad, Dir::Documents), "") << bad;
    EXPECT_EQ(f.pathFor(bad, Dir::Temporary), "") << bad;
    EXPECT_TRUE(logged("[Files] - Error:")) << bad;
  }
  // Dots inside a name are not a parent component.
  EXPECT_NE(f.pathFor("a..b/..c", Dir::Documents), "");
  EXPECT_FALSE(f.saveJson("../escape.json", nlohmann::json::object(), Dir::Documents));
  EXPECT_FALSE(fs::exists(root / "escape.json"));
}

TEST_F(FilesTest, ReadWriteRenameRemoveKeepBytes) {
  Files f = make();
  const std::string path = f.pathFor("bin.dat", Dir::Temporary);
  std::string bytes("a\0b\r\n\xff\x00z", 8);
  EXPECT_FALSE(f.exists(path));
  EXPECT_FALSE(f.read(path).has_value());
  ASSERT_TRUE(f.write(path, bytes));
  EXPECT_TRUE(f.exists(path));
  EXPECT_EQ(f.read(path).value(), bytes);

  const std::string moved = f.pathFor("moved.dat", Dir::Temporary);
  ASSERT_TRUE(f.rename(path, moved));
  EXPECT_FALSE(f.exists(path));
  EXPECT_EQ(f.read(moved).value(), bytes);
  ASSERT_TRUE(f.remove(moved));
  EXPECT_FALSE(f.exists(moved));

  lines.clear();
  EXPECT_FALSE(f.remove(moved));
  EXPECT_FALSE(f.write((root / "none/x").string(), "x"));
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(FilesTest, AtomicWriteReplacesTheFile) {
  Files f = make();
  const std::string path = f.pathFor("save.json", Dir::Documents);
  ASSERT_TRUE(f.writeAtomic(path, "old"));
  ASSERT_TRUE(f.writeAtomic(path, "new contents"));
  EXPECT_EQ(f.read(path).value(), "new contents");
  EXPECT_EQ(entries(root / "docs"), std::vector<std::string>{"save.json"});
}

// The write itself fails half way (the file size limit stands in for a full
// disk): the old file must survive and no temporary file may stay behind.
TEST_F(FilesTest, AtomicWriteKeepsTheOldFileWhenTheWriteFails) {
  Files f = make();
  const std::string path = f.pathFor("save.json", Dir::Documents);
  ASSERT_TRUE(f.writeAtomic(path, "old"));

  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = f.writeAtomic(path, std::string(1 << 20, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_EQ(f.read(path).value(), "old");
  EXPECT_EQ(entries(root / "docs"), std::vector<std::string>{"save.json"});
  EXPECT_TRUE(logged("[Files] - Error: cannot write " + path));
}

// The rename cannot happen (a directory stands where the file should go).
TEST_F(FilesTest, AtomicWriteCleansUpWhenTheRenameFails) {
  Files f = make();
  fs::create_directories(root / "docs" / "blocked" / "inside");
  EXPECT_FALSE(f.writeAtomic(f.pathFor("blocked", Dir::Documents), "data"));
  EXPECT_TRUE(fs::is_directory(root / "docs" / "blocked" / "inside"));
  EXPECT_EQ(entries(root / "docs"), std::vector<std::string>{"blocked"});
  // No directory to put the temporary file in.
  EXPECT_FALSE(f.writeAtomic((root / "missing" / "x.json").string(), "data"));
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(FilesTest, JsonRoundTrip) {
  Files f = make();
  nlohmann::json value = {{"users", {{{"name", "Ana \xc3\xb1"}, {"games", {1, 2, 3}}}}}, {"sound", true}};
  ASSERT_TRUE(f.saveJson("usersdata.json", value));
  auto back = f.loadJson("usersdata.json", Dir::Documents);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, value);
  EXPECT_TRUE(lines.empty());
}

TEST_F(FilesTest, MissingAndMalformedJsonAreLoggedWithTheFileName) {
  Files f = make();
  ASSERT_TRUE(f.write(f.pathFor("bad.json"), "{\"a\": [1, 2"));
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"bad.json", "malformed JSON"}, Case{"absent.json", "cannot read"}}) {
    lines.clear();
    EXPECT_FALSE(f.loadJson(c.name).has_value()) << c.name;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].rfind("[Files] - Error: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
  }
}

// Relative directories are made absolute once, so that a name joined to
// one and resolved again by a reader (audio, images) is not joined twice.
TEST_F(FilesTest, RelativeDirectoriesBecomeAbsolute) {
  const fs::path before = fs::current_path();
  fs::current_path(root);
  Files f("res/", "./docs", "tmp");
  fs::current_path(before);
  EXPECT_EQ(f.dir(Dir::Resource), (root / "res").string());
  EXPECT_EQ(f.dir(Dir::Documents), (root / "docs").string());
  EXPECT_EQ(f.dir(Dir::Temporary), (root / "tmp").string());
  EXPECT_TRUE(fs::is_directory(root / "docs"));
  const std::string sound = f.pathFor("resource/common/sound/tap.mp3");
  EXPECT_EQ(sound, (root / "res/resource/common/sound/tap.mp3").string());
  EXPECT_EQ(f.pathFor(sound), sound) << "resolved again, it stays";
}

TEST_F(FilesTest, JsonNestedTooDeepIsRefused) {
  struct Case {
    std::string text;
    int maxDepth;
    bool decodes;
  };
  const Case cases[] = {
      {"{}", 1, true},
      {"5", 0, true},
      {"[]", 0, false},
      {R"({"a": {"b": 1}})", 1, false},
      {R"({"a": {"b": 1}, "c": [2]})", 2, true},
      {R"({"a": {"b": [1]}})", 2, false},
      {std::string(200000, '[') + std::string(200000, ']'), kMaxJsonDepth, false},
      {std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), kMaxJsonDepth, true},
      {R"({"a": )", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string why;
    const auto value = decodeJson(c.text, c.maxDepth, &why);
    EXPECT_EQ(value.has_value(), c.decodes);
    EXPECT_EQ(why.empty(), c.decodes) << why;
  }
  Files f = make();
  ASSERT_TRUE(f.write(f.pathFor("deep.json", Dir::Documents), std::string(100000, '[') + std::string(100000, ']')));
  EXPECT_FALSE(f.loadJson("deep.json", Dir::Documents).has_value());
  EXPECT_TRUE(logged("deep.json: nested deeper than 64"));
}

TEST_F(FilesTest, StaleTemporariesOfAFileAreRemoved) {
  Files f = make();
  const std::string target = f.pathFor("options.cfg", Dir::Documents);
  for (const char* name : {"options.cfg.tmp-a1B2c3", "options.cfg.tmp-ZZZZZZ", "options.cfg", "options.cfg.tmp-short",
                           "options.cfg.tmp-toolong", "usersdata.json.tmp-a1B2c3", "xoptions.cfg.tmp-a1B2c3"})
    ASSERT_TRUE(f.write((root / "docs" / name).string(), "x"));
  fs::create_directories(root / "docs" / "options.cfg.tmp-folder");
  EXPECT_EQ(f.removeStaleTemporaries(target), 2);
  EXPECT_TRUE(logged("removed 2 temporary file(s) left by an interrupted save of " + target));
  std::vector<std::string> left = entries(root / "docs");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"options.cfg", "options.cfg.tmp-folder", "options.cfg.tmp-short",
                                            "options.cfg.tmp-toolong", "usersdata.json.tmp-a1B2c3",
                                            "xoptions.cfg.tmp-a1B2c3"}));
  lines.clear();
  EXPECT_EQ(f.removeStaleTemporaries(target), 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(f.removeStaleTemporaries((root / "missing" / "x.json").string()), 0);
}
