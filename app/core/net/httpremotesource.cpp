#include "core/net/httpremotesource.h"

#include "core/net/httpclient.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/timers.h"

namespace app {

void HttpRemoteSource::httpGet(const std::string& url, std::function<void(const HttpAnswer&)> done) {
  client_.get(
      url, kListSizeLimit,
      [done](const HttpResult& r) {
        HttpAnswer answer;
        answer.failed = r.failed;
        answer.status = r.status;
        answer.body = r.body;
        if (done) done(answer);
      },
      alive_);
}

void HttpRemoteSource::fetchRemoteConfig(std::function<void(const RemoteConfig&)> done) {
  engine::log("[REMOTE CONFIG] - No remote-configuration service in this build");
  engine::rt().timers().performWithDelay(
      0,
      [done](const engine::TimerEvent&) {
        RemoteConfig answer;
        answer.error = true;
        if (done) done(answer);
      },
      1, alive_);
}

}  // namespace app
