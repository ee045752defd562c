// The real ziptumble-server against what the internet sends: hundreds of clients that
// trickle heads and bodies, a header bomb, a huge declared body, ambiguous framing,
// pipelined requests, and HTTPS with a certificate made for the test.
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/test_support/temp_dir.h"
#include "server/files/service_process.h"
#include "server/http/raw_http.h"

namespace zt::test {
namespace {

using namespace std::chrono_literals;

uint16_t PortOf(const std::string& url) { return static_cast<uint16_t>(std::stoi(url.substr(url.rfind(':') + 1))); }

// Resident memory of a process in KiB, from /proc.
long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::string Post(const std::string& path, const std::string& body, const std::string& type = "application/json") {
  return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: " + type + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

class HostileClients : public ::testing::Test {
 protected:
  StartedService Run(const std::string& service, std::vector<std::string> args = {}) {
    if (service != "files") args.insert(args.end(), {"--data", (dir_.path() / service).string()});
    // Room for every slow connection of one test from one address.
    args.insert(args.end(), {"--max-connections-per-address", "2000"});
    StartedService s = StartService(dir_.path(), service, args);
    EXPECT_FALSE(s.url.empty()) << s.process->Stderr();
    return s;
  }
  testing::TempDir dir_;
};

// An honest request on a fresh connection, answered within `seconds` or not at all.
int HonestStatus(uint16_t port, const std::string& request, double seconds = 5) {
  RawConnection c(port);
  c.Send(request);
  return FirstStatus(c.Receive(seconds, 12));
}

TEST_F(HostileClients, HundredsOfTricklingClientsDoNotDelayAnHonestOne) {
  struct Case {
    const char* service;
    std::string slowPath;  // where the slow bodies go
    std::string honest;
    int status;
  };
  const Case cases[] = {
      {"backend", "/v1/login", Post("/v1/login", R"({"custom_id":"honest-player-0001","create":true})"), 200},
      {"reports", "/top/register2", Post("/top/register2", "a=1", "application/x-www-form-urlencoded"),
       200},
      {"files", "/MRX_config_file/userban.txt", "GET /MRX_config_file/userban.txt HTTP/1.1\r\nHost: t\r\n\r\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    StartedService server = Run(c.service);
    ASSERT_FALSE(server.url.empty());
    const uint16_t port = PortOf(server.url);
    std::vector<RawConnection> slow;
    for (int i = 0; i < 300; ++i) {
      slow.emplace_back(port);
      ASSERT_TRUE(slow.back().connected());
      // Half stop inside the head, half declare a body and send it a byte at a time.
      slow.back().Send(i % 2 ? "POST " + c.slowPath + " HTTP/1.1\r\nHost: t\r\nContent-Length: 900\r\n\r\n{"
                             : "GET / HTTP/1.1\r\nX-Slow: ");
    }
    for (int round = 0; round < 3; ++round) {
      for (RawConnection& s : slow) s.Send("a");
      EXPECT_EQ(HonestStatus(port, c.honest), c.status) << "round " << round;
      std::this_thread::sleep_for(100ms);
    }
    int open = 0;
    for (RawConnection& s : slow) open += s.Send("a") && !s.ClosedWithin(0) ? 1 : 0;
    // Served together, not turned away: the honest client did not win by refusals.
    EXPECT_GT(open, 250);
  }
}

TEST_F(HostileClients, AHeaderBombIsCutAndTheMemoryStaysLow) {
  StartedService server = Run("backend");
  ASSERT_FALSE(server.url.empty());
  const uint16_t port = PortOf(server.url);
  const long before = ResidentKb(server.process->pid());
  const std::string line = "X-Bomb: " + std::string(8000, 'b') + "\r\n";
  std::vector<std::thread> bombers;
  std::atomic<size_t> mostSent{0};
  std::atomic<int> cut{0};
  for (int b = 0; b < 20; ++b) {
    bombers.emplace_back([&] {
      RawConnection c(port);
      size_t sent = 0;
      c.Send("GET /health HTTP/1.1\r\nHost: t\r\n");
      // 40 MB each if nothing stopped them.
      while (sent < (40u << 20) && c.Send(line)) sent += line.size();
      const std::string reply = c.Receive(2);
      if (FirstStatus(reply) == 431 || sent < (40u << 20)) ++cut;
      size_t seen = mostSent.load();
      while (sent > seen && !mostSent.compare_exchange_weak(seen, sent)) {
      }
    });
  }
  for (std::thread& t : bombers) t.join();
  EXPECT_EQ(cut.load(), 20);
  // The kernel's buffers take a few MB before the refusal lands; far from 40 MB.
  EXPECT_LT(mostSent.load(), 16u << 20);
  const long after = ResidentKb(server.process->pid());
  ASSERT_GT(before, 0);
  EXPECT_LT(after, before + 64 * 1024) << "resident " << before << " KiB before, " << after << " KiB after";
  EXPECT_EQ(HonestStatus(port, "GET /health HTTP/1.1\r\nHost: t\r\n\r\n"), 200);
}

TEST_F(HostileClients, AHugeDeclaredBodyIsRefusedBeforeItIsSent) {
  StartedService server = Run("backend");
  ASSERT_FALSE(server.url.empty());
  RawConnection c(PortOf(server.url));
  c.Send("POST /v1/login HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: 1000000000\r\n\r\n");
  const std::string reply = c.Receive(5);
  EXPECT_EQ(FirstStatus(reply), 413) << reply;
  EXPECT_NE(reply.find(R"("error":"too_large")"), std::string::npos) << reply;
}

TEST_F(HostileClients, AmbiguousFramingIsRefused) {
  StartedService server = Run("backend");
  ASSERT_FALSE(server.url.empty());
  const uint16_t port = PortOf(server.url);
  const std::string start = "POST /v1/login HTTP/1.1\r\nHost: t\r\n";
  const std::string body = R"({"custom_id":"framing-player-01"})";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  struct Case {
    const char* name;
    std::string request;
  };
  const Case cases[] = {
      {"Content-Length beside Transfer-Encoding", start + length + "Transfer-Encoding: chunked\r\n\r\n" + body},
      {"Transfer-Encoding before Content-Length", start + "Transfer-Encoding: chunked\r\n" + length + "\r\n" + body},
      {"two different Content-Lengths", start + length + "Content-Length: 5\r\n\r\n" + body},
      {"a list of different lengths", start + "Content-Length: 5, 34\r\n\r\n" + body},
      {"a length that is no number", start + "Content-Length: 3a\r\n\r\n" + body},
      {"a transfer coding without chunked", start + "Transfer-Encoding: gzip\r\n\r\n" + body},
      {"chunked twice", start + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection conn(port);
    conn.Send(c.request);
    const std::string reply = conn.Receive(5);
    EXPECT_EQ(Statuses(reply), std::vector<int>{400}) << reply;
    EXPECT_TRUE(conn.ClosedWithin(2));
  }
}

TEST_F(HostileClients, PipelinedRequestsAreAnsweredInOrder) {
  StartedService server = Run("backend");
  ASSERT_FALSE(server.url.empty());
  RawConnection c(PortOf(server.url));
  const std::string get = " HTTP/1.1\r\nHost: t\r\n\r\n";
  // Five requests in one write, each with an answer of its own.
  c.Send("GET /health" + get + "GET /nowhere" + get + Post("/v1/login", "{") + "GET /v1/session" + get +
         "GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  const std::string replies = c.Receive(5);
  EXPECT_EQ(Statuses(replies), (std::vector<int>{200, 404, 400, 401, 200})) << replies;
}

TEST_F(HostileClients, HttpsServesWithTheGivenCertificate) {
  const std::filesystem::path cert = dir_.path() / "cert.pem";
  const std::filesystem::path key = dir_.path() / "key.pem";
  const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "
                           "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                           key.string() + " -out " + cert.string() + " 2>/dev/null";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate here";
  StartedService server = Run("backend", {"--tls-cert", cert.string(), "--tls-key", key.string()});
  ASSERT_FALSE(server.url.empty());
  EXPECT_EQ(server.url.rfind("https://", 0), 0u) << server.url;
  httplib::SSLClient tls("127.0.0.1", PortOf(server.url));
  tls.set_ca_cert_path(cert.string());
  tls.enable_server_certificate_verification(true);
  const httplib::Result health = tls.Get("/health");
  ASSERT_TRUE(health) << httplib::to_string(health.error());
  EXPECT_EQ(health->status, 200);
  const httplib::Result login =
      tls.Post("/v1/login", R"({"custom_id":"tls-player-000001","create":true})", "application/json");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 200);
  // Plain HTTP to the TLS port gets no answer.
  EXPECT_EQ(HonestStatus(PortOf(server.url), "GET /health HTTP/1.1\r\nHost: t\r\n\r\n", 2), 0);

  // A certificate and key that do not belong together: the server refuses to start.
  const std::filesystem::path otherKey = dir_.path() / "other.pem";
  ASSERT_EQ(std::system(("openssl genpkey -algorithm ec -pkeyopt ec_paramgen_curve:prime256v1 -out " +
                         otherKey.string() + " 2>/dev/null")
                            .c_str()),
            0);
  StartedService wrong = StartService(dir_.path(), "backend",
                                      {"--data", (dir_.path() / "wrong").string(), "--tls-cert", cert.string(),
                                       "--tls-key", otherKey.string()});
  EXPECT_TRUE(wrong.url.empty());
  EXPECT_EQ(ExitCode(*wrong.process), 1);
  EXPECT_NE(wrong.process->Stderr().find("cannot use the certificate"), std::string::npos) << wrong.process->Stderr();
}

}  // namespace
}  // namespace zt::test
