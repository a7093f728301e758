#pragma once
// HTTP GET for the remote flags file and the maker's lists and icons. Every
// answer arrives later, on the engine's event loop; an answer for a
// cancelled request, or for an owner that is gone, is dropped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/lifetime.h"

namespace app {

// Limits that keep a slow or hostile host from hanging or exhausting the app.
inline constexpr std::size_t kListSizeLimit = 256 * 1024;  // XML and JSON lists
inline constexpr std::size_t kIconSizeLimit = 1024 * 1024;  // icon images
inline constexpr long kHttpTimeoutMs = 15000;
inline constexpr long kHttpMaxRedirects = 3;

struct HttpResult {
  bool failed = true;  // no answer: no connection, refused certificate, time-out, too big, cancelled
  int status = 0;
  std::string body;
  std::string error;  // why it failed, for the log
};

using HttpRequestId = std::uint64_t;

class HttpClient {
 public:
  using Done = std::function<void(const HttpResult&)>;
  virtual ~HttpClient() = default;
  // Starts a GET; a body longer than maxBytes fails the request. The id is
  // never 0.
  virtual HttpRequestId get(const std::string& url, std::size_t maxBytes, Done done, engine::Lifetime owner = {}) = 0;
  // Stops the request; its answer never runs. Unknown ids are ignored.
  virtual void cancel(HttpRequestId id) = 0;
  // Requests not yet answered.
  virtual int pending() const = 0;
};

struct CurlClientOptions {
  // A PEM file of the certificates to trust instead of the system's; empty:
  // the system's.
  std::string trustedCertificates;
  long timeoutMs = kHttpTimeoutMs;
};

// The libcurl client: HTTPS only, certificates verified, redirects limited,
// polled every frame while a request is pending.
std::unique_ptr<HttpClient> makeCurlHttpClient(CurlClientOptions options = {});

}  // namespace app
