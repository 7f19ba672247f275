// The HTTP client over libcurl's multi interface. Curl appears in this file alone.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/http.h"
#include "engine/numbers.h"

namespace engine {

namespace {

// Runs curl's process-wide setup once, however many clients are made. A throw inside call_once
// leaves the flag unset, so the next client constructed tries again.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw std::runtime_error("http: the transfer library could not start");
    }
  });
}

bool HasWebScheme(std::string_view url) {
  auto starts = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

// Curl holds raw pointers to this object (the write target) and to its errorText, so it must keep
// its address until the easy handle is cleaned up.
struct Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  size_t cap = 0;
  bool overCap = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

struct Http::Impl {
  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;

  // Takes a chunk whole or not at all. The body never grows past the cap, so the subtraction can't
  // wrap, whereas a sum of sizes might. With a cap of 10 and 8 bytes held, 2 more are taken and 3
  // are refused.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string& body = t->request->body_;
    if (n > t->cap - body.size()) {
      t->overCap = true;
      return 0;  // ends the transfer with a write error
    }
    body.append(data, n);
    return n;
  }

  // Turns curl's result into the request's final outcome. It reads the easy handle and errorText,
  // so it must run before Drop. The status is stored first and so is kept for failures too; a 404
  // arrives as CURLE_OK and counts as an Answer.
  void Finish(Transfer& t, CURLcode code) {
    HttpRequest& r = *t.request;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status_ = status;
    auto fail = [&](std::string why) {
      r.outcome_ = HttpRequest::Outcome::Failed;
      r.error_ = std::move(why);
      r.body_.clear();
    };
    switch (code) {
      case CURLE_OK:
        r.outcome_ = HttpRequest::Outcome::Answer;
        return;
      case CURLE_WRITE_ERROR:
      case CURLE_FILESIZE_EXCEEDED:
        // A declared length over the limit gives FILESIZE_EXCEEDED; a body that outgrows the cap
        // on the way gives a write error with overCap set. A write error without overCap goes on
        // to NetworkError.
        if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
          fail("the answer is longer than " + std::to_string(t.cap) + " bytes");
          return;
        }
        break;
      case CURLE_TOO_MANY_REDIRECTS:
        fail("too many redirects");
        return;
      case CURLE_UNSUPPORTED_PROTOCOL:
        fail("a redirect to an address that is not http or https");
        return;
      default:
        break;
    }
    r.outcome_ = HttpRequest::Outcome::NetworkError;
    r.error_ = t.errorText[0] != '\0' ? t.errorText : curl_easy_strerror(code);
    r.body_.clear();
  }

  // The order matters: curl wants the handle out of the multi before its cleanup, and the Transfer
  // goes last because the handle points into it. References to that Transfer are dead afterwards.
  void Drop(CURL* easy) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    transfers.erase(easy);
  }
};

Http::Http() : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->multi = curl_multi_init();
  if (!impl_->multi) throw std::runtime_error("http: the transfer library could not start");
}

// Ends what is still pending so that holders of a request don't wait for ever. Drop isn't used
// here, as its erase would invalidate the loop's iterator.
Http::~Http() {
  for (auto& [easy, t] : impl_->transfers) {
    t->request->outcome_ = HttpRequest::Outcome::NetworkError;
    t->request->error_ = "the client closed";
    t->request->body_.clear();
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
  }
  impl_->transfers.clear();
  curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<const HttpRequest> Http::Get(std::string_view url, const HttpOptions& options) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = std::string(url);
  // An embedded NUL would cut the address short at c_str(), and curl would fetch something other
  // than what url() reports.
  if (!HasWebScheme(url) || url.find('\0') != std::string_view::npos) {
    request->outcome_ = HttpRequest::Outcome::Failed;
    request->error_ = "not an http or https address";
    return request;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    request->outcome_ = HttpRequest::Outcome::Failed;
    request->error_ = "the transfer library could not make a request";
    return request;
  }
  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->easy = easy;
  t->cap = options.maxBodyBytes;
  // From the configuration: a time-out that is not a number takes the default.
  const float seconds =
      std::isnan(options.timeoutSeconds) ? HttpOptions{}.timeoutSeconds : options.timeoutSeconds;
  // The lower bound of 1 ms matters because curl reads a total time-out of 0 as no limit. The
  // default 10 seconds becomes 10000; the longest is an hour.
  const long timeoutMs = FloatToIntClamped(seconds * 1000.0f, 1, 3600 * 1000);
  curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  // Curl takes -1 as unlimited, so negative settings become 0, with which the first redirect fails
  // the request.
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, options.maxRedirects)));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its time-outs, since those would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    request->outcome_ = HttpRequest::Outcome::Failed;
    request->error_ = "the transfer library refused the request";
    return request;
  }
  // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl above
  // stay good.
  impl_->transfers.emplace(easy, std::move(t));
  return request;
}

void Http::Poll() {
  if (impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // The message belongs to curl and doesn't outlive the handle's removal, so the handle and the
    // result are copied out before Drop.
    CURL* easy = msg->easy_handle;
    const CURLcode code = msg->data.result;
    auto it = impl_->transfers.find(easy);
    if (it == impl_->transfers.end()) continue;
    impl_->Finish(*it->second, code);
    impl_->Drop(easy);
  }
}

size_t Http::pending() const {
  return impl_->transfers.size();
}

}  // namespace engine
