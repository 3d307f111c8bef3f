#pragma once
// One HTTP GET that advances inside the frame loop without blocking and
// without threads: start() it, then poll() once per frame until it reports
// done. Only http and https are allowed; the transfer is bounded in time and
// in response size.

#include <cstddef>
#include <string>

namespace eng {

class HttpGet {
 public:
  struct Limits {
    long timeoutMs = 5000;
    std::size_t maxBytes = 64 * 1024;
  };

  HttpGet();
  ~HttpGet();
  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;

  // Begins the request. An address that cannot even be tried ends it at once (done, failed).
  void start(const std::string& url, Limits limits);
  void start(const std::string& url) { start(url, Limits{}); }
  // Moves the transfer along; true once it has finished, successfully or not.
  bool poll();

  bool done() const { return done_; }
  // Finished with a 2xx status and a complete body.
  bool succeeded() const { return done_ && error_.empty(); }
  long status() const { return status_; }
  const std::string& body() const { return body_; }
  // The network or HTTP error of a failed request.
  const std::string& error() const { return error_; }

 private:
  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self);
  void finish(int curlCode);
  void cleanup();

  void* multi_ = nullptr;
  void* easy_ = nullptr;
  std::string body_;
  std::string error_;
  char errorBuffer_[256] = {};
  std::size_t maxBytes_ = 0;
  bool overflow_ = false;
  long status_ = 0;
  bool done_ = false;
};

}  // namespace eng
