// HTTP GET for the game's few look-ups (the store page). Requests run in the platform's
// background (libcurl's multi interface, no threads of ours); the engine polls them once a
// frame in step 5, before the routines, so a routine that waits on `done()` resumes in the
// frame in which its request ended.
//
// A request ends in one of three ways:
//  - Answer: the server answered; `status` and `body` hold what it sent, whatever the status;
//  - NetworkError: no connection, no answer within the time-out, a broken transfer or a
//    certificate that does not check;
//  - Failed: the answer could not be taken: a body past the cap, too many redirects, a
//    redirect or an address that is not http or https.
// `error` says why for the last two. Certificates and host names are always checked.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct HttpOptions {
  float timeoutSeconds = 10.0f;    // the whole request, connection included
  size_t maxBodyBytes = 4u << 20;  // a longer body fails the request
  int maxRedirects = 5;            // followed only to http and https addresses
};

class HttpRequest {
 public:
  enum class Outcome { Pending, Answer, NetworkError, Failed };

  Outcome outcome() const { return outcome_; }
  bool done() const { return outcome_ != Outcome::Pending; }
  long status() const { return status_; }
  const std::string& body() const { return body_; }
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }

 private:
  friend class Http;
  std::string url_;
  Outcome outcome_ = Outcome::Pending;
  long status_ = 0;
  std::string body_;
  std::string error_;
};

class Http {
 public:
  Http();
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Starts a GET. An address that is not http:// or https:// fails at once (the request is
  // done before this returns). The request stays valid for its holders after the client's
  // end; one still pending then ends as NetworkError.
  std::shared_ptr<const HttpRequest> Get(std::string_view url, const HttpOptions& options = {});
  // Advances the transfers and ends those that are over. Never blocks.
  void Poll();
  size_t pending() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
