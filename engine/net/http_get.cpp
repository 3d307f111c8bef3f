/*
 * Drives one libcurl transfer through a multi handle, so that a poll() does just the work that is
 * ready. start() drops any former request, resets the results, sets the options and polls once.
 * onData() collects the body as it arrives, and finish() turns the outcome into status, body and
 * error, then frees the handles. Once done_ is set, an empty error_ means success.
 */
#include "engine/net/http_get.hpp"

#include <curl/curl.h>

#include <mutex>

namespace eng {
namespace {
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

HttpGet::HttpGet() { globalInit(); }

HttpGet::~HttpGet() { cleanup(); }

// Detaches the easy handle before freeing either one, the order libcurl asks for. Nulling both
// pointers lets start(), poll(), finish() and the destructor call this in any state.
void HttpGet::cleanup() {
  if (multi_ && easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  easy_ = nullptr;
  multi_ = nullptr;
}

std::size_t HttpGet::onData(char* data, std::size_t size, std::size_t count, void* self) {
  auto* me = static_cast<HttpGet*>(self);
  const std::size_t n = size * count;
  // A body of exactly maxBytes_ still passes; the chunk that would exceed it is dropped whole.
  if (me->body_.size() + n > me->maxBytes_) {
    me->overflow_ = true;
    return 0;  // aborts the transfer
  }
  me->body_.append(data, n);
  return n;
}

void HttpGet::start(const std::string& url, Limits limits) {
  cleanup();
  body_.clear();
  error_.clear();
  errorBuffer_[0] = '\0';
  status_ = 0;
  done_ = false;
  overflow_ = false;
  maxBytes_ = limits.maxBytes;

  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  easy_ = easy;
  multi_ = multi;
  if (!easy || !multi) {
    done_ = true;
    error_ = "cannot create an HTTP request";
    return;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpGet::onData);
  // libcurl keeps this pointer and the address of the error buffer, so the object must stay where
  // it is while a request runs.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "tilefall");
  curl_multi_add_handle(multi, easy);
  poll();
}

bool HttpGet::poll() {
  if (done_) return true;
  int running = 0;
  CURLMcode mc = curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  if (mc != CURLM_OK) {
    error_ = curl_multi_strerror(mc);
    done_ = true;
    cleanup();
    return true;
  }
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &queued))
    if (msg->msg == CURLMSG_DONE) finish(msg->data.result);
  return done_;
}

void HttpGet::finish(int code) {
  CURL* easy = static_cast<CURL*>(easy_);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
  // Tested first because the aborted write also arrives as a curl error, which would hide the real
  // cause.
  if (overflow_) {
    error_ = "response larger than " + std::to_string(maxBytes_) + " bytes";
  } else if (code != CURLE_OK) {
    error_ = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(static_cast<CURLcode>(code));
  } else if (status_ < 200 || status_ >= 300) {
    error_ = "HTTP/1.1 " + std::to_string(status_);
  }
  // A failed request exposes no partial body or error page, while status_ stays readable.
  if (!error_.empty()) body_.clear();
  done_ = true;
  cleanup();
}

}  // namespace eng
