#include "core/libs/crossselling/moreappslist.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

// Ids become file names in the temporary folder.
TEST(MoreAppsList, OnlyPlainIdsAreSafeFileNames) {
  struct Case {
    std::string id;
    bool safe;
  };
  for (const Case& c : {Case{"app-1_B", true}, Case{std::string(64, 'a'), true}, Case{"", false},
                        Case{std::string(65, 'a'), false}, Case{"..", false}, Case{"../x", false},
                        Case{"a/b", false}, Case{"a\\b", false}, Case{"a.b", false}, Case{"a b", false},
                        Case{std::string("a\0b", 3), false}, Case{"é", false}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(isSafeRemoteId(c.id), c.safe);
  }
}

TEST(MoreAppsList, OnlyHttpsAddressesAreStoreLinks) {
  struct Case {
    std::string url;
    bool safe;
  };
  for (const Case& c : {Case{"https://play.example/store/apps?id=x", true}, Case{"HTTPS://store.example/x", true},
                        Case{"http://store.example/x", false}, Case{"https://", false},
                        Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                        Case{"market://details?id=x", false}, Case{"https://store.example/a b", false},
                        Case{"https://store.example/\n", false}, Case{"", false}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isSafeStoreLink(c.url), c.safe);
  }
}

}  // namespace
}  // namespace app
