#pragma once
// A small HTTPS server for tests, on 127.0.0.1 at a free port, with a
// certificate for 127.0.0.1 made when it starts. Paths answer as set; it
// counts the requests it gets. Each connection is served on its own thread.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app::testing {

class HttpsServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool stall = false;     // accept, then never answer (until the server stops)
    bool noLength = false;  // no Content-Length: the body ends when the connection closes
  };
  // Writes the certificate (PEM) into folder, then listens.
  explicit HttpsServer(const std::string& folder);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  bool ok() const { return listener_ >= 0; }
  // "https://127.0.0.1:PORT"
  std::string address() const;
  // The PEM file of the server's certificate, for the client to trust.
  const std::string& certificateFile() const { return certFile_; }

  // Without an answer a path gets 404. The path includes the query.
  void set(const std::string& path, Answer answer);
  void remove(const std::string& path);
  int requests(const std::string& path) const;
  int requests() const;  // every path

 private:
  void acceptLoop();
  void serve(int socket);

  void* ctx_ = nullptr;  // SSL_CTX
  std::string certFile_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::vector<std::thread> workers_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> counts_;
  int total_ = 0;
};

// A PNG of the size, one colour.
std::string pngBytes(int width, int height, unsigned char r, unsigned char g, unsigned char b);

}  // namespace app::testing
