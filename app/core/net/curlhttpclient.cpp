// The libcurl client behind HttpClient: the multi interface, polled from an
// "enterFrame" listener while requests are pending, so every answer runs on
// the event loop and an idle app stays idle.
#include <curl/curl.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/net/httpclient.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {
namespace {

constexpr int kPollWaitMs = 4;

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Request {
  CURL* easy = nullptr;
  std::size_t maxBytes = 0;
  std::string body;
  bool tooBig = false;
  HttpClient::Done done;
  engine::Lifetime owner;
  bool finished = false;
  HttpResult result;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  const std::size_t n = size * count;
  if (request->body.size() + n > request->maxBytes) {
    request->tooBig = true;
    return 0;  // aborts the transfer
  }
  request->body.append(data, n);
  return n;
}

class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(CurlClientOptions options) : options_(std::move(options)) {
    initCurlOnce();
    multi_ = curl_multi_init();
  }
  ~CurlHttpClient() override {
    *alive_ = false;
    stopPolling();
    for (auto& [id, request] : requests_) release(*request);
    requests_.clear();
    if (multi_) curl_multi_cleanup(multi_);
  }

  HttpRequestId get(const std::string& url, std::size_t maxBytes, Done done, engine::Lifetime owner) override {
    // Unique across clients, so that an id kept from a client that was
    // replaced can never cancel another's request.
    static std::atomic<HttpRequestId> nextId{1};
    const HttpRequestId id = nextId++;
    auto request = std::make_unique<Request>();
    request->maxBytes = maxBytes;
    request->done = std::move(done);
    request->owner = owner;
    request->easy = curl_easy_init();
    if (!multi_ || !request->easy || !configure(*request, url) || curl_multi_add_handle(multi_, request->easy) != CURLM_OK) {
      // Answered on the next frame like any other failure.
      request->finished = true;
      request->result.error = "the request could not be made";
      if (request->easy) curl_easy_cleanup(request->easy);
      request->easy = nullptr;
    }
    requests_.emplace(id, std::move(request));
    startPolling();
    return id;
  }

  void cancel(HttpRequestId id) override {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    release(*it->second);
    requests_.erase(it);
    if (requests_.empty()) stopPolling();
  }

  int pending() const override { return static_cast<int>(requests_.size()); }

 private:
  bool configure(Request& r, const std::string& url) {
    CURL* e = r.easy;
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    // HTTPS only, also after a redirect.
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kHttpMaxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.trustedCertificates.empty())
      ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, options_.trustedCertificates.c_str()) == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.timeoutMs);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "nubaandfidrel");
    return ok;
  }

  void release(Request& r) {
    if (!r.easy) return;
    if (multi_) curl_multi_remove_handle(multi_, r.easy);
    curl_easy_cleanup(r.easy);
    r.easy = nullptr;
  }

  void startPolling() {
    if (listener_ || !engine::hasRuntime()) return;
    runtime_ = &engine::rt();
    listener_ = runtime_->addEventListener("enterFrame", [this](engine::Event&) {
      poll();
      return false;
    });
  }
  void stopPolling() {
    if (listener_ && engine::hasRuntime() && &engine::rt() == runtime_) runtime_->removeEventListener(listener_);
    listener_ = 0;
    runtime_ = nullptr;
  }

  void collect() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    // A short wait for the sockets: frames on the virtual clock come back to
    // back, and a transfer must still move a little on each of them.
    if (running > 0) {
      curl_multi_poll(multi_, nullptr, 0, kPollWaitMs, nullptr);
      curl_multi_perform(multi_, &running);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      for (auto& [id, request] : requests_) {
        if (request->easy != msg->easy_handle) continue;
        Request& r = *request;
        HttpResult& out = r.result;
        long status = 0;
        curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
        out.status = static_cast<int>(status);
        if (msg->data.result == CURLE_OK) {
          out.failed = false;
          out.body = std::move(r.body);
        } else {
          out.error = r.tooBig ? "the answer is larger than " + std::to_string(r.maxBytes) + " bytes"
                               : curl_easy_strerror(msg->data.result);
        }
        r.finished = true;
        release(r);
        break;
      }
    }
  }

  void poll() {
    if (multi_) collect();
    std::vector<HttpRequestId> finished;
    for (auto& [id, request] : requests_)
      if (request->finished) finished.push_back(id);
    const std::shared_ptr<bool> alive = alive_;
    for (HttpRequestId id : finished) {
      // An earlier answer may have cancelled this one, or destroyed the client.
      auto it = requests_.find(id);
      if (it == requests_.end()) continue;
      std::unique_ptr<Request> r = std::move(it->second);
      requests_.erase(it);
      if (r->result.failed) engine::log("[HTTP] - Request failed: " + r->result.error);
      if (r->done && r->owner.alive()) {
        r->done(r->result);
        if (!*alive) return;
        if (engine::hasRuntime()) engine::rt().markDirty();
      }
    }
    if (requests_.empty()) stopPolling();
  }

  CurlClientOptions options_;
  CURLM* multi_ = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Request>> requests_;
  engine::ListenerId listener_ = 0;
  engine::Runtime* runtime_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient(CurlClientOptions options) {
  return std::make_unique<CurlHttpClient>(std::move(options));
}

}  // namespace app
