// The documents folder under attack while a game is won and saved: mounted
// read-only, full to the last byte, or a plain file where the folder should
// be. The app plays on, says in the log which file it could not save, and
// what the folder held before is still there and still loads.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const char* const kOptions =
    "<?xml version=\"1.0\"?>\n<config>\n  <language>de</language>\n  <music>false</music>\n  <voice>true</voice>\n"
    "  <text>true</text>\n</config>";
const char* const kProgress = R"({"nuba":{"pipes":{"completed":true,"level":3}},"stickers":{"pipes":"PLACED"}})";

struct Attack {
  const char* name;
  // Shell lines run after the folder "docs" holds the two files (inside a
  // mount namespace of the test's own when `mounts` is set).
  const char* setUp;
  bool mounts;
  const char* logged;  // a part of the line that tells of it
};

void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool canMount() {
  return std::system("unshare -rm sh -c 'd=$(mktemp -d) && mount -t tmpfs -o size=64k tmpfs \"$d\" && umount \"$d\" "
                     "&& rmdir \"$d\"' >/dev/null 2>&1") == 0;
}

class DocumentsAttack : public ::testing::TestWithParam<Attack> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nf_documents_attack_" + std::string(GetParam().name));
    fs::remove_all(dir);
    fs::create_directories(dir / "after");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_P(DocumentsAttack, TheAppPlaysOnAndLosesNothing) {
  const Attack& a = GetParam();
  if (a.mounts && !canMount()) GTEST_SKIP() << "no mount namespace here (unshare -rm)";
  std::ofstream(dir / "options.cfg") << kOptions;
  std::ofstream(dir / "usersdata.json") << kProgress;
  // A won game of tic-tac-toe saves the progress; the copy to after/
  // keeps what the folder held once the namespace is gone.
  const std::string script = std::string("set -u\ncd '") + dir.string() + "'\nmkdir -p docs\n" +
                             (a.mounts ? "mount -t tmpfs -o size=256k tmpfs docs\n" : "") +
                             "cp options.cfg usersdata.json docs/\n" + a.setUp + "\n'" + NF_APP_EXECUTABLE +
                             "' --headless --debug --seed 7 --documents docs --book brindo --book-scene tictactoe"
                             " --script '" + NF_TEST_SOURCE_DIR + "/scripts/tictactoe_seed7.txt' --quit-after 300000"
                             " >out.txt 2>err.txt\necho $? >status\n[ -d docs ] && cp -a docs/. after/\n"
                             "[ -f docs ] && cp docs after/docs.file\nexit 0\n";
  std::ofstream(dir / "attack.sh") << script;
  const std::string cmd = (a.mounts ? "unshare -rm sh '" : "sh '") + (dir / "attack.sh").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string log = readFile(dir / "err.txt");
  EXPECT_EQ(readFile(dir / "status"), "0\n") << log;
  EXPECT_NE(log.find(a.logged), std::string::npos) << log;
  // The game was still won on screen.
  EXPECT_NE(log.find("game_completed"), std::string::npos) << log;

  if (fs::exists(dir / "after" / "docs.file")) {
    EXPECT_EQ(readFile(dir / "after" / "docs.file"), kOptions);  // the file in the folder's place is left alone
    return;
  }
  // Whatever was saved still holds the earlier completion and placed
  // sticker, and the options still read.
  const auto progress = nlohmann::json::parse(readFile(dir / "after" / "usersdata.json"), nullptr, false);
  ASSERT_TRUE(progress.is_object()) << readFile(dir / "after" / "usersdata.json");
  EXPECT_EQ(progress["nuba"]["pipes"]["completed"], true);
  EXPECT_EQ(progress["nuba"]["pipes"]["level"], 3);
  EXPECT_EQ(progress["stickers"]["pipes"], "PLACED");
  EXPECT_EQ(readFile(dir / "after" / "options.cfg"), kOptions);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DocumentsAttack,
    ::testing::Values(
        Attack{"readonly", "mount -o remount,ro docs", true,
               "/docs/usersdata.json (the old file is kept): cannot create a temporary file"},
        Attack{"full", "head -c 1M /dev/zero >docs/filler 2>/dev/null", true,
               "/docs/usersdata.json (the old file is kept): No space left on device"},
        Attack{"fileinplace", "rm -rf docs && cp options.cfg docs", false, "cannot create the documents directory"}),
    [](const ::testing::TestParamInfo<Attack>& info) { return std::string(info.param.name); });

}  // namespace
