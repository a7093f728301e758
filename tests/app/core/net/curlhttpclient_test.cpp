#include <gtest/gtest.h>

#include <optional>

#include "../core_fixture.h"
#include "core/net/httpclient.h"
#include "network_fixture.h"
#include "support/httpsserver.h"

namespace app {
namespace {

class CurlHttpClientTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    server = std::make_unique<testing::HttpsServer>((root / "server").string());
    ASSERT_TRUE(server->ok());
  }
  void TearDown() override {
    client.reset();
    server.reset();
    CoreFixture::TearDown();
  }
  std::unique_ptr<HttpClient> trusting(long timeoutMs = kHttpTimeoutMs) {
    return makeCurlHttpClient({server->certificateFile(), timeoutMs});
  }
  // One GET, waited for.
  std::optional<HttpResult> fetch(HttpClient& c, const std::string& url, std::size_t limit = kListSizeLimit) {
    std::optional<HttpResult> got;
    c.get(url, limit, [&](const HttpResult& r) { got = r; });
    testing::runFramesUntil(*runtime, [&] { return got.has_value(); });
    return got;
  }

  std::unique_ptr<testing::HttpsServer> server;
  std::unique_ptr<HttpClient> client;
};

TEST_F(CurlHttpClientTest, AnswersOnALaterFrameWithTheStatusAndBody) {
  server->set("/list.xml?a=timestamp", {200, "<moreapps/>"});
  client = trusting();
  bool answered = false;
  HttpResult result;
  client->get(server->address() + "/list.xml?a=timestamp", kListSizeLimit, [&](const HttpResult& r) {
    answered = true;
    result = r;
  });
  EXPECT_FALSE(answered);  // never within the call
  EXPECT_EQ(client->pending(), 1);
  ASSERT_TRUE(testing::runFramesUntil(*runtime, [&] { return answered; }));
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "<moreapps/>");
  EXPECT_EQ(client->pending(), 0);

  auto missing = fetch(*client, server->address() + "/nothing");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->failed);
  EXPECT_EQ(missing->status, 404);
}

// What a host that is not trusted, not HTTPS, too big or too slow gets.
TEST_F(CurlHttpClientTest, RefusesWhatIsNotSafeToTake) {
  server->set("/big", {200, std::string(300 * 1024, 'x')});
  server->set("/big-unannounced", {200, std::string(300 * 1024, 'x'), false, true});
  server->set("/stall", {200, "", true});
  server->set("/ok", {200, "fine"});
  struct Case {
    const char* name;
    bool trusted;
    std::string url;
    bool reachesServer;
  };
  const std::string host = server->address();
  const Case cases[] = {
      {"certificate not trusted", false, host + "/ok", false},
      {"plain http", true, "http://127.0.0.1:1/ok", false},
      {"no host", true, "/ok", false},
      {"body over the limit", true, host + "/big", true},
      {"body over the limit without a length", true, host + "/big-unannounced", true},
      {"stalled host", true, host + "/stall", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = server->requests();
    auto c2 = c.trusted ? trusting(1500) : makeCurlHttpClient({"", 1500});
    auto got = fetch(*c2, c.url);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->failed);
    EXPECT_TRUE(got->body.empty());
    EXPECT_FALSE(got->error.empty());
    if (!c.reachesServer) {
      EXPECT_EQ(server->requests(), before);
    }
  }
  EXPECT_EQ(server->requests("/ok"), 0);  // the refused handshake sent no request
}

TEST_F(CurlHttpClientTest, DropsTheAnswersOfCancelledRequestsAndGoneOwners) {
  server->set("/a", {200, "a"});
  client = trusting();
  int cancelledRuns = 0, goneRuns = 0;
  bool other = false;
  const HttpRequestId cancelled = client->get(server->address() + "/a", 100, [&](const HttpResult&) { ++cancelledRuns; });
  auto owner = std::make_shared<int>(0);
  client->get(server->address() + "/a", 100, [&](const HttpResult&) { ++goneRuns; }, owner);
  client->get(server->address() + "/a", 100, [&](const HttpResult&) { other = true; });
  client->cancel(cancelled);
  client->cancel(cancelled);  // twice is harmless
  owner.reset();
  ASSERT_TRUE(testing::runFramesUntil(*runtime, [&] { return other && client->pending() == 0; }));
  EXPECT_EQ(cancelledRuns, 0);
  EXPECT_EQ(goneRuns, 0);

  // A client destroyed with requests running answers none of them.
  int lateRuns = 0;
  client->get(server->address() + "/a", 100, [&](const HttpResult&) { ++lateRuns; });
  client.reset();
  runtime->advance(1000);
  EXPECT_EQ(lateRuns, 0);
}

}  // namespace
}  // namespace app
