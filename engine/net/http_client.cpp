/*
 * Runs HTTP transfers on one curl multi handle. Start sets up an easy handle and adds it, but data
 * moves only in Poll, which passes finished transfers to Finish for their result. active_ shares
 * ownership of a transfer until it finishes or is cancelled, so curl's pointers into it stay valid
 * even if the caller drops its copy. A transfer that was added leaves the multi handle before
 * Release frees its easy handle.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine::net {

namespace {

void GlobalInit() {
  // Curl's global set-up has to come before its other calls; call_once also covers clients created
  // on several threads at the same time.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  // Curl aborts the transfer when the returned count differs from what it passed in.
  return size * count;
}

}  // namespace

HttpClient::HttpClient() {
  GlobalInit();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& t : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(t->easy_));
    t->result_ = {true, false, 0, {}, "cancelled"};
    Release(*t);
  }
  active_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpTransfer> HttpClient::Start(HttpRequest request) {
  auto t = std::make_shared<HttpTransfer>();
  t->request_ = std::move(request);
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    t->result_ = {true, false, 0, {}, "could not start a request"};
    return t;
  }
  t->easy_ = easy;
  const HttpRequest& r = t->request_;
  curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
  // Only plain web addresses: no file://, no other schemes, on the request or on redirects.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // The floor comes to 1 ms, because curl takes a transfer time-out of 0 as no limit; 2.5 seconds
  // becomes 2500.
  long ms = static_cast<long>(std::max(0.001, r.timeoutSeconds) * 1000.0);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->result_.body);
  if (r.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    // Curl keeps this pointer without copying, so the body has to stay unchanged in request_ until
    // the transfer ends. Its size is given separately, so zero bytes inside the body are sent too.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Content-Type: " + r.contentType).c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    t->headers_ = headers;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    t->result_ = {true, false, 0, {}, "could not start a request"};
    Release(*t);
    return t;
  }
  active_.push_back(t);
  return t;
}

void HttpClient::Poll() {
  if (!multi_ || active_.empty()) return;
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const auto& t) { return t->easy_ == msg->easy_handle; });
    if (it == active_.end()) continue;
    // This copy keeps the transfer alive after the erase; if the caller has dropped its own,
    // Finish would otherwise work on a destroyed object.
    std::shared_ptr<HttpTransfer> t = *it;
    active_.erase(it);
    Finish(*t, msg->data.result);
  }
}

void HttpClient::Wait(int timeoutMs) {
  if (!multi_) return;
  int ready = 0;
  // With no transfers at all this still sleeps for the whole time-out, unless Wake ends it.
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, timeoutMs, &ready);
}

void HttpClient::Wake() {
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::Cancel(const std::shared_ptr<HttpTransfer>& transfer) {
  auto it = std::find(active_.begin(), active_.end(), transfer);
  if (it == active_.end()) return;
  active_.erase(it);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(transfer->easy_));
  transfer->result_ = {true, false, 0, {}, "cancelled"};
  Release(*transfer);
}

void HttpClient::Finish(HttpTransfer& t, int curlCode) {
  CURL* easy = static_cast<CURL*>(t.easy_);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  t.result_.done = true;
  t.result_.status = status;
  // The body received so far stays in both error cases, so a 404 carries the error "HTTP 404"
  // along with the server's text.
  if (curlCode != CURLE_OK) {
    t.result_.error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
  } else if (status < 200 || status > 299) {
    t.result_.error = "HTTP " + std::to_string(status);
  } else {
    t.result_.success = true;
  }
  Release(t);
}

void HttpClient::Release(HttpTransfer& t) {
  if (t.headers_) curl_slist_free_all(static_cast<curl_slist*>(t.headers_));
  if (t.easy_) curl_easy_cleanup(static_cast<CURL*>(t.easy_));
  // Cleared so that a second Release does nothing.
  t.headers_ = nullptr;
  t.easy_ = nullptr;
}

}  // namespace engine::net
