#pragma once
// The remote sources of the ads switches over the HTTP client: the flags
// file is a GET; this build has no remote-configuration service, so that
// fetch answers with its error flag set. Answers come on the event loop and
// never after the source is gone.
#include <memory>

#include "core/ads/remoteswitches.h"

namespace app {

class HttpClient;

class HttpRemoteSource : public RemoteSource {
 public:
  explicit HttpRemoteSource(HttpClient& client) : client_(client) {}
  void httpGet(const std::string& url, std::function<void(const HttpAnswer&)> done) override;
  void fetchRemoteConfig(std::function<void(const RemoteConfig&)> done) override;

 private:
  HttpClient& client_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
