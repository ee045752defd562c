// The HTTP adapter against a scripted local server: answers and errors arrive as results,
// only through Poll() on the polling thread, in the order they were sent.
#include "platform/http.h"

#include "engine/log.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace zt::platform {
namespace {

using namespace std::chrono_literals;

// A scripted httplib server on a free loopback port, stopped when the test ends.
class ScriptedServer {
 public:
  // Routes are registered and the port is bound before the thread starts, so Url() is valid as
  // soon as the constructor returns.
  ScriptedServer() {
    // Sends the Authorization header back in the body, which lets a test see that the client's
    // request headers arrived.
    server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("hi " + req.get_header_value("Authorization"), "text/plain");
      res.set_header("X-Served", "yes");
    });
    server_.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.matches[1].str(), "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'x'), "text/plain");
    });
    // Answers 201 instead of the default 200 to show that the client passes the status through,
    // and puts the content type before the body so one string checks both.
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost, and the join would wait forever.
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~ScriptedServer() {
    // listen_after_bind() returns only once the server is stopped, so stopping has to come before
    // the join.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A port that accepts connections into its backlog and never answers.
class SilentPort {
 public:
  // Never calls accept(): the kernel completes connections into the backlog by itself, so a client
  // connects and then waits until its own timeout. Port 0 lets the kernel choose a free port, and
  // getsockname() reads back which one.
  SilentPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentPort() { close(fd_); }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A TCP port nobody listens on: bound, then released.
uint16_t ClosedPort() {
  const SilentPort probe;
  // The port number is copied out before the probe's destructor closes the socket, so the caller
  // gets a port that now refuses connections.
  return probe.port();
}

// Polls until `count` callbacks ran or five seconds passed.
void PollFor(HttpClient& client, size_t count, size_t& delivered) {
  // Running out of time is not reported here. Callers must check their results afterwards, as a
  // missing callback only leaves `delivered` below `count`.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (delivered < count && std::chrono::steady_clock::now() < deadline) {
    delivered += client.Poll();
    std::this_thread::sleep_for(1ms);
  }
}

// One request through a client, its result once polled.
std::optional<HttpResponse> RoundTrip(HttpRequest request) {
  HttpClient client;
  // Stays empty when no callback ran, which callers can tell apart from a delivered result that
  // carries an error.
  std::optional<HttpResponse> result;
  client.Send(std::move(request), [&](const HttpResponse& r) { result = r; });
  size_t delivered = 0;
  PollFor(client, 1, delivered);
  return result;
}

// ok() tells whether an answer arrived, not whether the server liked the request: the 404 case
// counts as ok, while a refused connection, a timeout, an oversized body and an unsupported scheme
// give status 0, an empty body and ok() false.
TEST(HttpClient, AnswersAndFailuresAreResults) {
  const ScriptedServer server;
  const SilentPort silent;
  struct Case {
    const char* name;
    HttpRequest request;
    int status;
    const char* body;
    bool failed;
  };
  HttpRequest silentRequest = HttpRequest::Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/x");
  // Far below the five seconds PollFor() waits, so the client's timeout ends the request and not
  // the test's.
  silentRequest.timeoutSeconds = 0.2;
  HttpRequest tooLong = HttpRequest::Get(server.Url("/big"));
  // The server sends 5000 bytes, so the limit is passed and the whole body is dropped, not cut to
  // 4000.
  tooLong.maxResponseBytes = 4000;
  // The form case also fixes the encoding: fields keep their given order, b before a, a space
  // becomes %20, and the one non-ASCII character becomes its three UTF-8 bytes, %E5%90%8D.
  const Case cases[] = {
      {"success with a header", HttpRequest::Get(server.Url("/hello"), {{"Authorization", "Bearer t0k"}}), 200,
       "hi Bearer t0k", false},
      {"missing page", HttpRequest::Get(server.Url("/nothing")), 404, "", false},
      {"form post", HttpRequest::PostForm(server.Url("/echo"), {{"b", "x y"}, {"a", "&=名"}}), 201,
       "application/x-www-form-urlencoded|b=x%20y&a=%26%3D%E5%90%8D", false},
      {"json post", HttpRequest::PostJson(server.Url("/echo"), R"({"k":1})"), 201, R"(application/json|{"k":1})",
       false},
      {"connection refused", HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"), 0, "", true},
      {"no answer within the timeout", silentRequest, 0, "", true},
      {"answer longer than allowed", tooLong, 0, "", true},
      {"not an address", HttpRequest::Get("ftp://127.0.0.1/"), 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<HttpResponse> r = RoundTrip(c.request);
    ASSERT_TRUE(r.has_value()) << "no result delivered";
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body, c.body);
    EXPECT_EQ(!r->ok(), c.failed) << r->error;
  }
}

TEST(HttpClient, AnswerHeadersAreReadable) {
  const ScriptedServer server;
  const std::optional<HttpResponse> r = RoundTrip(HttpRequest::Get(server.Url("/hello")));
  ASSERT_TRUE(r.has_value());
  // The server sent "X-Served", so the lookup ignores case; an absent header reads as an empty
  // string.
  EXPECT_EQ(r->Header("x-served"), "yes");
  EXPECT_EQ(r->Header("Absent"), "");
}

TEST(HttpClient, ResultsArriveOnlyThroughPollOnThePollingThread) {
  const ScriptedServer server;
  HttpClient client;
  // Atomic because a callback wrongly run on a worker thread would race with the reads below.
  std::atomic<int> calls{0};
  std::thread::id calledOn;
  client.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse&) {
    calledOn = std::this_thread::get_id();
    ++calls;
  });
  // A request counts as pending from Send() until its callback has been delivered.
  EXPECT_EQ(client.pending(), 1u);
  // Long enough for the worker to finish the request; without a Poll nothing is delivered.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(calls.load(), 0);
  size_t delivered = 0;
  PollFor(client, 1, delivered);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(client.pending(), 0u);
  // A result is delivered once; another Poll() finds nothing left.
  EXPECT_EQ(client.Poll(), 0u);
}

TEST(HttpClient, ManyRequestsAreDeliveredInTheOrderSent) {
  const ScriptedServer server;
  const SilentPort silent;
  HttpClient client;
  std::vector<std::string> seen;
  constexpr int kCount = 30;
  for (int i = 0; i < kCount; ++i) {
    // A failing request in the middle keeps its place too.
    HttpRequest request = i == 10 ? HttpRequest::Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/")
                                  : HttpRequest::Get(server.Url("/n/" + std::to_string(i)));
    // Keeps request 10, which gets no answer, from holding up the results behind it for long.
    request.timeoutSeconds = 0.2;
    client.Send(std::move(request), [&seen](const HttpResponse& r) { seen.push_back(r.ok() ? r.body : "error"); });
  }
  size_t delivered = 0;
  PollFor(client, kCount, delivered);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kCount));
  // Position i must hold the answer to request i, so "9" is followed by "error" and then "11".
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i == 10 ? "error" : std::to_string(i));
}

TEST(HttpClient, CallbackMaySendTheNextRequest) {
  const ScriptedServer server;
  HttpClient client;
  std::vector<std::string> seen;
  // The callback runs inside Poll(), so Send() must work while the client is delivering. PollFor()
  // waits for two results because the second request does not exist until the first is delivered.
  client.Send(HttpRequest::Get(server.Url("/n/1")), [&](const HttpResponse& first) {
    seen.push_back(first.body);
    client.Send(HttpRequest::Get(server.Url("/n/2")), [&](const HttpResponse& second) { seen.push_back(second.body); });
  });
  size_t delivered = 0;
  PollFor(client, 2, delivered);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
}

TEST(HttpClient, DestroyingWithQueuedRequestsRunsNoCallback) {
  const SilentPort silent;
  std::atomic<int> calls{0};
  {
    // The inner block destroys the client before the count is read, while the counter and the
    // silent port outlive it. Nothing ever polls, so a callback could only come from the
    // destructor.
    HttpClient client;
    for (int i = 0; i < 5; ++i) {
      HttpRequest request = HttpRequest::Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/");
      request.timeoutSeconds = 0.2;
      client.Send(std::move(request), [&](const HttpResponse&) { ++calls; });
    }
  }
  EXPECT_EQ(calls.load(), 0);
}

TEST(PlainHttpRefusal, OnlyLoopbackHostsTakePlainHttp) {
  struct Case {
    const char* url;
    bool refused;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/v1/login", false},
      {"http://127.9.8.7/", false},
      {"http://localhost:8082/MRX_config_file/userban.txt", false},
      {"http://LocalHost/", false},
      {"http://[::1]:8081/top/register2", false},
      {"https://10.0.0.2:9080/v1/login", false},
      {"https://backend.example/v1/login", false},
      {"http://10.0.0.2:9080/v1/login", true},
      {"http://backend.example/v1/login", true},
      {"http://127.0.0.1.example.com/", true},
      {"http://localhost.example.com:80/", true},
      {"http://127.0.0.1@10.0.0.2/", true},
      {"http://[2001:db8::1]:8080/", true},
      {"http://0.0.0.0:8080/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // An empty string means the URL is allowed; otherwise the string is the reason.
    EXPECT_EQ(!PlainHttpRefusal(c.url).empty(), c.refused) << PlainHttpRefusal(c.url);
  }
}

TEST(PlainHttpRefusal, TheClientAnswersWithTheReasonAndLogsIt) {
  engine::Log log;
  log.SetSink({});
  // Capturing starts before the client exists, so no line it logs is missed.
  const engine::LogCapture lines(log);
  HttpClient client(&log);
  std::optional<HttpResponse> result;
  // A routable address that answers nothing: only the refusal can end this in time.
  HttpRequest request = HttpRequest::Get("http://10.255.255.1:9/v1/session", {{"Authorization", "Bearer secret"}});
  client.Send(std::move(request), [&](const HttpResponse& r) { result = r; });
  size_t delivered = 0;
  PollFor(client, 1, delivered);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status, 0);
  EXPECT_NE(result->error.find("refused plain http to 10.255.255.1"), std::string::npos) << result->error;
  EXPECT_TRUE(lines.Contains("http: refused plain http to 10.255.255.1")) << "no log line for the refusal";
  // The request carries a bearer token, and the refusal must not write it to the log.
  EXPECT_FALSE(lines.Contains("secret"));
}

// Pairs are joined by & without a trailing one, an empty value keeps its equals sign, and an empty
// list gives an empty string. A literal plus becomes %2B and a space %20, so the two cannot be
// confused.
TEST(FormEncode, KeepsOrderAndEscapesEveryReservedByte) {
  EXPECT_EQ(FormEncode({}), "");
  EXPECT_EQ(FormEncode({{"animal_nums", "3,12,7,"}, {"name", "a+b c"}, {"e", ""}}),
            "animal_nums=3%2C12%2C7%2C&name=a%2Bb%20c&e=");
  // Letters, digits and the four marks - _ . ~ are unreserved in URLs and pass through unchanged.
  EXPECT_EQ(FormEncode({{"k", "-_.~Az09"}}), "k=-_.~Az09");
}

}  // namespace
}  // namespace zt::platform
