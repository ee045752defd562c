// The shared HTTP layer in process, with deadlines and caps small enough to watch: who the
// client is behind a balancer, which connection goes when the caps are reached, the
// deadlines on a trickled head and body, the bounded costly pool, and what a handler sees.
#include "server/http/http_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>

#include "engine/log.h"
#include "server/http/raw_http.h"

namespace zt::server {
namespace {

using test::FirstStatus;
using test::RawConnection;

std::string Get(const std::string& path, const std::string& extra = {}) {
  return "GET " + path + " HTTP/1.1\r\nHost: t\r\n" + extra + "\r\n";
}

class Layer : public ::testing::Test {
 protected:
  void Start(HttpOptions options) {
    log_.SetSink({});
    server_ = std::make_unique<HttpServer>(log_, "test", std::move(options));
    // Who the layer says the client is, and whether it came straight from this machine.
    server_->Route("GET", "/who", [](const HttpRequest& req, HttpResponse& res) {
      res.SetContent(req.remoteAddr + (req.fromLoopback ? " local" : " remote"), "text/plain");
    });
    server_->Route("GET", "/players/*/data", [](const HttpRequest& req, HttpResponse& res) {
      res.SetContent(req.pathParams.at(0) + "|" + req.Param("q"), "text/plain");
    });
    server_->Route("GET", "", [](const HttpRequest& req, HttpResponse& res) { res.SetContent("any " + req.path, "text/plain"); });
    server_->Route("POST", "/echo", [](const HttpRequest& req, HttpResponse& res) { res.SetContent(req.body, "text/plain"); });
    server_->Route("GET", "/throw", [](const HttpRequest&, HttpResponse&) -> void { throw std::runtime_error("boom"); });
    server_->Route(
        "POST", "/costly",
        [this](const HttpRequest&, HttpResponse& res) {
          std::unique_lock lock(mutex_);
          ++costlyRunning_;
          wake_.notify_all();
          wake_.wait(lock, [this] { return released_; });
          res.SetContent("hashed", "text/plain");
        },
        HttpWork::Costly);
    server_->SetErrorBody([](HttpResponse& res) { res.SetContent("error " + std::to_string(res.status), "text/plain"); });
    ASSERT_TRUE(server_->Start("127.0.0.1", 0));
  }
  void TearDown() override {
    Release();
    if (server_) server_->Stop();
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }
  bool WaitCostlyRunning(int n) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, std::chrono::seconds(5), [&] { return costlyRunning_ >= n; });
  }
  uint16_t port() const { return server_->port(); }
  std::string Ask(const std::string& request) {
    RawConnection c(port());
    c.Send(request);
    return c.Receive(5);
  }

  engine::Log log_;
  std::unique_ptr<HttpServer> server_;
  std::mutex mutex_;
  std::condition_variable wake_;
  int costlyRunning_ = 0;
  bool released_ = false;
};

TEST_F(Layer, TheClientIsWhomATrustedBalancerNames) {
  struct Case {
    const char* name;
    std::vector<std::string> trusted;
    bool proxyProtocol;
    std::string prefix;  // bytes before the request
    std::string headers;
    std::string answer;  // "" when the connection must be closed unanswered
  };
  std::string v2("\r\n\r\n\0\r\nQUIT\n\x21\x11\x00\x0c", 16);
  v2 += std::string("\xcb\x00\x71\x05\x0a\x00\x00\x01\x15\xb3\x00\x50", 12);  // 203.0.113.5 -> 10.0.0.1
  std::string v2Local("\r\n\r\n\0\r\nQUIT\n\x20\x00\x00\x00", 16);
  const Case cases[] = {
      {"no balancer trusted: the header is ignored", {}, false, "", "X-Forwarded-For: 203.0.113.7\r\n",
       "127.0.0.1 local"},
      {"a trusted balancer names the client", {"127.0.0.1"}, false, "", "X-Forwarded-For: 203.0.113.7\r\n",
       "203.0.113.7 remote"},
      {"the client's own claim left of the balancer's is not believed", {"127.0.0.0/8"}, false, "",
       "X-Forwarded-For: 198.51.100.1, 203.0.113.7\r\n", "203.0.113.7 remote"},
      {"hops of our own balancers are walked past", {"127.0.0.1", "10.0.0.0/8"}, false, "",
       "X-Forwarded-For: 203.0.113.7, 10.1.2.3\r\n", "203.0.113.7 remote"},
      {"a hop that is no address ends the walk", {"127.0.0.1"}, false, "", "X-Forwarded-For: evil\r\n",
       "127.0.0.1 local"},
      {"a trusted balancer without the header speaks for itself", {"127.0.0.1"}, false, "", "", "127.0.0.1 local"},
      {"PROXY v1", {"127.0.0.1"}, true, "PROXY TCP4 203.0.113.9 10.0.0.1 5555 80\r\n", "", "203.0.113.9 remote"},
      {"PROXY v1 for IPv6", {"127.0.0.1"}, true, "PROXY TCP6 2001:db8::9 2001:db8::1 5555 80\r\n", "",
       "2001:db8::9 remote"},
      {"PROXY v2", {"127.0.0.1"}, true, v2, "", "203.0.113.5 remote"},
      {"PROXY v2 LOCAL: the balancer's own check", {"127.0.0.1"}, true, v2Local, "", "127.0.0.1 local"},
      {"with PROXY, X-Forwarded-For is not read", {"127.0.0.1"}, true, "PROXY TCP4 203.0.113.9 10.0.0.1 5555 80\r\n",
       "X-Forwarded-For: 198.51.100.1\r\n", "203.0.113.9 remote"},
      {"a trusted peer without its PROXY header", {"127.0.0.1"}, true, "", "", ""},
      {"a broken PROXY header", {"127.0.0.1"}, true, "PROXY TCP4 not-an-address 10.0.0.1 1 2\r\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpOptions options;
    options.trustedProxies = c.trusted;
    options.proxyProtocol = c.proxyProtocol;
    Start(options);
    const std::string reply = Ask(c.prefix + Get("/who", c.headers + "Connection: close\r\n"));
    if (c.answer.empty()) {
      EXPECT_EQ(FirstStatus(reply), c.proxyProtocol ? 0 : 400) << reply;
    } else {
      EXPECT_EQ(FirstStatus(reply), 200) << reply;
      EXPECT_NE(reply.find("\r\n\r\n" + c.answer), std::string::npos) << reply;
    }
    server_->Stop();
  }
}

TEST_F(Layer, AtTheAddressCapTheOldestIdleConnectionMakesRoom) {
  HttpOptions options;
  options.maxConnectionsPerAddress = 3;
  Start(options);
  std::vector<RawConnection> idle;
  for (int i = 0; i < 3; ++i) {
    idle.emplace_back(port());
    // Served once each, so the order in which they fell idle is known.
    idle.back().Send(Get("/who"));
    ASSERT_EQ(FirstStatus(idle.back().Receive(5, 40)), 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RawConnection fresh(port());
  fresh.Send(Get("/who", "Connection: close\r\n"));
  EXPECT_EQ(FirstStatus(fresh.Receive(5)), 200);
  EXPECT_TRUE(idle[0].ClosedWithin(2)) << "the oldest idle connection stays open";
  // The two younger ones still serve.
  for (int i : {1, 2}) {
    idle[i].Receive(0.05);
    idle[i].Send(Get("/who"));
    EXPECT_EQ(FirstStatus(idle[i].Receive(5, 40)), 200) << "connection " << i;
  }
}

TEST_F(Layer, AtTheCapABusyConnectionIsKeptAndTheNewcomerRefused) {
  HttpOptions options;
  options.maxConnections = 1;
  Start(options);
  // Mid-body: not idle, so it keeps its place.
  RawConnection busy(port());
  busy.Send("POST /echo HTTP/1.1\r\nHost: t\r\nContent-Length: 4\r\nConnection: close\r\n\r\nab");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  RawConnection late(port());
  late.Send(Get("/who"));
  EXPECT_EQ(FirstStatus(late.Receive(2)), 0);
  busy.Send("cd");
  const std::string reply = busy.Receive(5);
  EXPECT_EQ(FirstStatus(reply), 200);
  EXPECT_NE(reply.find("abcd"), std::string::npos);
}

TEST_F(Layer, ATrickledHeadOrBodyIsCutAtItsDeadline) {
  HttpOptions options;
  options.headSeconds = 0.3;
  options.bodySeconds = 0.3;
  Start(options);
  struct Case {
    const char* name;
    std::string start;
  };
  const Case cases[] = {
      {"head", "GET /who HTTP/1.1\r\n"},
      {"body", "POST /echo HTTP/1.1\r\nHost: t\r\nContent-Length: 1000\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection slow(port());
    ASSERT_TRUE(slow.Send(c.start));
    const auto began = std::chrono::steady_clock::now();
    bool cut = false;
    // A byte every 50 ms would keep a per-read timeout from ever firing.
    while (std::chrono::steady_clock::now() - began < std::chrono::seconds(3)) {
      if (!slow.Send(c.name[0] == 'h' ? "X" : "y") || slow.ClosedWithin(0.05)) {
        cut = true;
        break;
      }
    }
    EXPECT_TRUE(cut) << "still open after 3 s of trickling";
  }
}

TEST_F(Layer, TheCostlyQueueRefusesPastItsBoundAndQuickRoutesStillAnswer) {
  HttpOptions options;
  options.costlyWorkers = 1;
  options.costlyQueue = 1;
  Start(options);
  const std::string post = "POST /costly HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n";
  RawConnection running(port()), queued(port()), refused(port());
  running.Send(post);
  ASSERT_TRUE(WaitCostlyRunning(1));
  queued.Send(post);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  refused.Send(post);
  const std::string no = refused.Receive(5, 60);
  EXPECT_EQ(FirstStatus(no), 503) << no;
  EXPECT_NE(no.find("Retry-After: "), std::string::npos) << no;
  // The hashing pool is full; a quick route is not behind it.
  EXPECT_EQ(FirstStatus(Ask(Get("/who", "Connection: close\r\n"))), 200);
  Release();
  EXPECT_EQ(FirstStatus(running.Receive(5, 40)), 200);
  EXPECT_EQ(FirstStatus(queued.Receive(5, 40)), 200);
}

TEST_F(Layer, RequestsReachTheirRoutesAsTheirHandlersExpect) {
  Start({});
  struct Case {
    const char* name;
    std::string request;
    int status;
    std::string body;  // what follows the head; "-" for none at all
  };
  const std::string close = "Connection: close\r\n";
  const Case cases[] = {
      {"a pattern route with its segment and a decoded query", Get("/players/AB%20C/data?q=a+b%26c", close), 200,
       "AB C|a b&c"},
      {"the every-path route", Get("/some/where", close), 200, "any /some/where"},
      {"no route for the method", "DELETE /who HTTP/1.1\r\nHost: t\r\n" + close + "\r\n", 404, "error 404"},
      {"a handler that throws", Get("/throw", close), 500, "error 500"},
      {"HEAD: the length without the body", "HEAD /who HTTP/1.1\r\nHost: t\r\n" + close + "\r\n", 200, "-"},
      {"an unknown method", "BREW /who HTTP/1.1\r\nHost: t\r\n\r\n", 400, "error 400"},
      {"a chunked body",
       "POST /echo HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n" + close + "\r\n3\r\nabc\r\n0\r\n\r\n", 200,
       "abc"},
      {"100-continue is answered before the body is sent",
       "POST /echo HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: 2\r\n" + close + "\r\n", 100, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection conn(port());
    conn.Send(c.request);
    const std::string reply = conn.Receive(5, c.status == 100 ? 25 : 1 << 20);
    EXPECT_EQ(FirstStatus(reply), c.status) << reply;
    const size_t end = reply.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos) << reply;
    if (c.body == "-") {
      EXPECT_EQ(reply.size(), end + 4) << reply;
    } else {
      EXPECT_EQ(reply.substr(end + 4), c.body);
    }
    if (c.status == 100) {
      conn.Send("ok");
      EXPECT_NE(conn.Receive(2, 200).find("\r\n\r\nok"), std::string::npos);
    }
    if (std::string(c.name).starts_with("HEAD")) {
      EXPECT_NE(reply.find("Content-Length: 15"), std::string::npos) << reply;
    }
  }
}

TEST(HttpOptionsFlags, AreReadAndCheckedTogether) {
  HttpOptions o;
  EXPECT_EQ(HttpFlag("--trusted-proxy", "10.0.0.0/8,192.0.2.1,2001:db8::/32", o), std::string());
  EXPECT_EQ(o.trustedProxies.size(), 3u);
  EXPECT_NE(*HttpFlag("--trusted-proxy", "10.0.0.0/33", o), "");
  EXPECT_NE(*HttpFlag("--trusted-proxy", "example.com", o), "");
  EXPECT_NE(*HttpFlag("--max-connections", "0", o), "");
  EXPECT_FALSE(HttpFlag("--port", "1", o).has_value());
  EXPECT_TRUE(AddressInBlocks("10.200.3.4", o.trustedProxies));
  EXPECT_TRUE(AddressInBlocks("2001:db8:1::5", o.trustedProxies));
  EXPECT_FALSE(AddressInBlocks("11.0.0.1", o.trustedProxies));
  EXPECT_FALSE(AddressInBlocks("192.0.2.2", o.trustedProxies));
  HttpOptions lone;
  lone.tlsCert = "c.pem";
  EXPECT_NE(CheckHttpOptions(lone), "");
  HttpOptions untrusted;
  untrusted.proxyProtocol = true;
  EXPECT_NE(CheckHttpOptions(untrusted), "") << "PROXY from anyone would let a client choose its address";
}

}  // namespace
}  // namespace zt::server
