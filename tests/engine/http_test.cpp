// The HTTP client against a server on the loopback address, polled between frames.
#include "engine/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "tests/engine/http_server.h"

namespace {

using engine::Http;
using engine::HttpOptions;
using engine::HttpRequest;
using testing_http::LoopbackServer;
using Outcome = HttpRequest::Outcome;

// Polls as the frames would, with a bound that only a hanging client reaches.
void PollUntilDone(Http& http, const HttpRequest& r, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!r.done() && std::chrono::steady_clock::now() < end) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { LoopbackServer::NoProxies(); }
};

TEST_F(HttpTest, AnswersKeepStatusAndBodyWhateverTheStatus) {
  struct Case {
    int status;
    std::string body;
  };
  for (const Case& c :
       {Case{200, "<html>Current Version 1.2.3</html>"}, Case{404, "Not Found"}, Case{500, ""}}) {
    SCOPED_TRACE(c.status);
    LoopbackServer server(LoopbackServer::Answer(c.status, c.body));
    Http http;
    auto r = http.Get(server.Url());
    EXPECT_FALSE(r->done());
    PollUntilDone(http, *r);
    EXPECT_EQ(r->outcome(), Outcome::Answer) << r->error();
    EXPECT_EQ(r->status(), c.status);
    EXPECT_EQ(r->body(), c.body);
    EXPECT_EQ(http.pending(), 0u);
  }
}

// The time-out comes from the configuration: one that is not a number, endless or past any
// int takes a sound value and the request still runs (a NaN was converted as it was).
TEST_F(HttpTest, ATimeOutOfAnyFloatStillAsks) {
  for (float seconds :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
    SCOPED_TRACE(seconds);
    LoopbackServer server(LoopbackServer::Answer(200, "ok"));
    Http http;
    HttpOptions o;
    o.timeoutSeconds = seconds;
    auto r = http.Get(server.Url(), o);
    PollUntilDone(http, *r);
    EXPECT_EQ(r->outcome(), Outcome::Answer) << r->error();
    EXPECT_EQ(r->body(), "ok");
  }
}

TEST_F(HttpTest, NoConnectionAndNoAnswerAreNetworkErrors) {
  Http http;
  auto closed = http.Get(LoopbackServer::ClosedUrl());
  PollUntilDone(http, *closed);
  EXPECT_EQ(closed->outcome(), Outcome::NetworkError);
  EXPECT_FALSE(closed->error().empty());

  LoopbackServer silent("", LoopbackServer::Mode::Silent);
  HttpOptions o;
  o.timeoutSeconds = 0.3f;
  const auto start = std::chrono::steady_clock::now();
  auto r = http.Get(silent.Url(), o);
  PollUntilDone(http, *r);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r->outcome(), Outcome::NetworkError);
  EXPECT_EQ(silent.requests(), 1);
  EXPECT_LT(took, 5.0);  // the time-out ended it, not the test's own bound
  EXPECT_TRUE(r->body().empty());
}

TEST_F(HttpTest, AnswersThatCannotBeTakenFail) {
  // A body past the cap, announced or not.
  const std::string big(5000, 'x');
  const std::string unannounced =
      "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big;  // no length: read to the end
  for (const std::string& reply : {LoopbackServer::Answer(200, big), unannounced}) {
    LoopbackServer server(reply);
    Http http;
    HttpOptions o;
    o.maxBodyBytes = 1000;
    auto r = http.Get(server.Url(), o);
    PollUntilDone(http, *r);
    EXPECT_EQ(r->outcome(), Outcome::Failed);
    EXPECT_NE(r->error().find("1000 bytes"), std::string::npos) << r->error();
    EXPECT_TRUE(r->body().empty());
  }

  // Redirects: to another scheme, and one that never ends.
  {
    LoopbackServer server(
        "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\n"
        "Content-Length: 0\r\nConnection: close\r\n\r\n");
    Http http;
    auto r = http.Get(server.Url());
    PollUntilDone(http, *r);
    EXPECT_EQ(r->outcome(), Outcome::Failed) << r->error();
  }
  {
    LoopbackServer server(
        "HTTP/1.1 302 Found\r\nLocation: /again\r\n"
        "Content-Length: 0\r\nConnection: close\r\n\r\n");
    Http http;
    HttpOptions o;
    o.maxRedirects = 3;
    auto r = http.Get(server.Url(), o);
    PollUntilDone(http, *r);
    EXPECT_EQ(r->outcome(), Outcome::Failed) << r->error();
    EXPECT_EQ(server.requests(), 4);  // the first and three redirects
  }

  // Addresses of other schemes never leave the machine.
  Http http;
  for (const char* url :
       {"ftp://127.0.0.1/", "file:///etc/passwd", "", "127.0.0.1:80/", "gopher://127.0.0.1/"}) {
    auto r = http.Get(url);
    EXPECT_TRUE(r->done()) << url;
    EXPECT_EQ(r->outcome(), Outcome::Failed) << url;
  }
  EXPECT_EQ(http.pending(), 0u);
}

TEST_F(HttpTest, TheEnginePollsItsRequestsInEveryFrame) {
  LoopbackServer server(LoopbackServer::Answer(200, "hello"));
  engine::Engine e;
  auto r = e.http().Get(server.Url());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int frames = 0;
  while (!r->done() && std::chrono::steady_clock::now() < end) {
    e.Step(1.0f / 30.0f);
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(r->outcome(), Outcome::Answer);
  EXPECT_EQ(r->body(), "hello");
  EXPECT_GT(frames, 0);
}

TEST_F(HttpTest, ARequestPendingWhenTheClientGoesEndsAsANetworkError) {
  LoopbackServer silent("", LoopbackServer::Mode::Silent);
  std::shared_ptr<const HttpRequest> r;
  {
    Http http;
    r = http.Get(silent.Url());
    http.Poll();
  }
  EXPECT_EQ(r->outcome(), Outcome::NetworkError);
}

}  // namespace
