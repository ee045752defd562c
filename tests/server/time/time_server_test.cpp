// The time server, in process and as `ziptumble-server time`: network time follows the set
// offset while the machine's clock stays, only client requests are answered, each address
// at a bounded rate, and the client's order of servers holds against it.
#include "server/time/time_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/log.h"
#include "platform/network_time.h"
#include "platform/sntp_test_server.h"
#include "platform/test_support/temp_dir.h"
#include "server/files/service_process.h"
#include "server/time/time_options.h"

namespace zt::server {
namespace {

using platform::NtpSecondsFromUnix;
using test::Bytes;
using test::UdpTestSocket;

// Tests a time server over loopback UDP, first as an object inside the test and then as a child
// process. OffsetSeen asks an address for network time through the platform's client and subtracts
// the machine's clock, so a test that sets an offset expects the same number back, within 2
// seconds. In the fixture StartWith must run before address() or server_ is used, because it
// creates the server. Raw sockets take over where the bytes or the number of replies matter, and
// the option parser is tested without a server.
int64_t MachineSecondsSince1900() {
  return NtpSecondsFromUnix(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Network time minus the machine's clock, in seconds; a large negative number when no answer.
int64_t OffsetSeen(const std::string& address) {
  const platform::TimeQueryResult r = platform::QueryTimeServer(address, 2.0);
  // INT64_MIN lies far outside the tolerance of 2 that callers use, so a missing answer fails the
  // test instead of passing for an offset near 0.
  if (r.milliseconds < 0) return INT64_MIN;
  // Both sides are cut to whole seconds and read a moment apart, so even an exact server can seem
  // one second off.
  return r.milliseconds / 1000 - MachineSecondsSince1900();
}

class InProcessTime : public ::testing::Test {
 protected:
  void StartWith(TimeServerOptions options) {
    log_.SetSink({});
    // Overrides the caller's port: 0 lets the system pick a free one, and address() reads the real
    // number back once the server has started.
    options.port = 0;
    server_ = std::make_unique<TimeServer>(log_, options);
    ASSERT_TRUE(server_->Start());
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(server_->port()); }
  std::vector<uint8_t> Request(uint8_t version, uint32_t nonce) const {
    std::vector<uint8_t> bytes = Bytes(platform::MakeSntpRequest({nonce, nonce}));
    // The first NTP byte holds the version in bits 3 to 5 and the mode in the low three: version 4
    // as a client (mode 3) gives 4 * 8 + 3 = 35. Versions up to 7 leave the two leap bits on top
    // at 0.
    bytes[0] = static_cast<uint8_t>((version << 3) | 3);
    return bytes;
  }
  // Declared before server_, so it is destroyed after the server that was given it.
  engine::Log log_;
  std::unique_ptr<TimeServer> server_;
};

TEST_F(InProcessTime, OffsetMovesNetworkTimeWhileRunning) {
  StartWith({.offsetSeconds = 43200});
  EXPECT_NEAR(OffsetSeen(address()), 43200, 2);
  // The server is not restarted between the queries, so the offset has to be looked up for each
  // request: half a day ahead becomes a full day behind on the same port.
  server_->SetOffsetSeconds(-86400);
  EXPECT_NEAR(OffsetSeen(address()), -86400, 2) << "the next request sees the new offset";
  server_->SetOffsetSeconds(0);
  EXPECT_NEAR(OffsetSeen(address()), 0, 2);
}

TEST_F(InProcessTime, AnswersClientRequestsOnly) {
  StartWith({});
  const UdpTestSocket client;
  std::vector<uint8_t> shortRequest = Request(4, 1);
  shortRequest.pop_back();
  std::vector<uint8_t> longRequest = Request(4, 2);
  longRequest.push_back(0);
  std::vector<uint8_t> serverMode = Request(4, 3);
  serverMode[0] = (4 << 3) | 4;
  // A byte short, a byte long, a server's mode 4, versions 0 and 5, and an empty datagram. They
  // are sent before the good request, so a reply to one of them would be expected to arrive first.
  for (const auto& bad : {shortRequest, longRequest, serverMode, Request(0, 4), Request(5, 5), std::vector<uint8_t>{}})
    client.SendTo(server_->port(), bad);
  const std::vector<uint8_t> good = Request(3, 0xfeedbeef);
  client.SendTo(server_->port(), good);

  const auto reply = client.Receive(2000);
  ASSERT_TRUE(reply) << "a version 3 client request is answered";
  // The nonce pair ties a reply to its request. The bad requests carried 1 to 5, so a reply to one
  // of them would not match here.
  const auto parsed = platform::ParseSntpReply(reply->bytes.data(), reply->bytes.size(), {0xfeedbeef, 0xfeedbeef});
  ASSERT_TRUE(parsed) << "the first answer is the good request's: no bad one was answered";
  EXPECT_EQ(reply->bytes[0], (3 << 3) | 4) << "the request's version, server mode";
  EXPECT_EQ(parsed->stratum, 1);
  EXPECT_NEAR(platform::NtpTimestampMilliseconds(parsed->transmit) / 1000, MachineSecondsSince1900(), 2);
  // Both times are cut to milliseconds and may be equal, so the check allows equality.
  EXPECT_LE(platform::NtpTimestampMilliseconds(parsed->receive), platform::NtpTimestampMilliseconds(parsed->transmit));
  EXPECT_FALSE(client.Receive(100)) << "nothing else was answered";
  EXPECT_EQ(server_->answered(), 1u);
}

TEST_F(InProcessTime, EachAddressIsAnsweredAtABoundedRate) {
  // With perSecond at 0 the allowance of 2 does not grow back, so the third request stays
  // unanswered however slowly the test runs.
  StartWith({.burst = 2, .perSecond = 0});
  const UdpTestSocket busy;
  for (uint32_t n = 1; n <= 3; ++n) busy.SendTo(server_->port(), Request(4, n));
  EXPECT_TRUE(busy.Receive(2000));
  EXPECT_TRUE(busy.Receive(2000));
  EXPECT_FALSE(busy.Receive(150)) << "the third request within the burst goes unanswered";

  const UdpTestSocket other(0x7f000002);  // 127.0.0.2, another address of loopback
  other.SendTo(server_->port(), Request(4, 9));
  EXPECT_TRUE(other.Receive(2000)) << "another address has its own allowance";
}

// Datagrams from many loopback addresses (127.1.0.0 onwards), each as its own source: what
// spoofed senders look like to the server.
class SpoofedSources {
 public:
  static uint32_t Address(uint32_t n) { return 0x7f010000u + n; }
  // `perSource` requests from each of `sources` addresses, about `perSecond` in all.
  static void Flood(uint16_t port, uint32_t sources, int perSource, int perSecond,
                    const std::vector<uint8_t>& request) {
    constexpr uint32_t kBatch = 50;
    const auto pause = std::chrono::microseconds(1'000'000LL * kBatch * perSource / perSecond);
    auto next = std::chrono::steady_clock::now();
    for (uint32_t first = 0; first < sources; first += kBatch) {
      for (uint32_t n = first; n < std::min(sources, first + kBatch); ++n) {
        const UdpTestSocket source(Address(n));
        for (int i = 0; i < perSource; ++i) source.SendTo(port, request);
      }
      next += pause;
      std::this_thread::sleep_until(next);
    }
  }
};

TEST_F(InProcessTime, AnHonestClientIsAnsweredWhileThousandsOfSpoofedSourcesFlood) {
  // A low allowance so that every spoofed source runs out of it: the case where the sources
  // whose buckets an honest client shares refuse it. The key is fixed so that the run is the
  // same each time.
  StartWith({.burst = 3, .perSecond = 2, .hashKey = std::array<uint8_t, 16>{7, 1, 2, 3}});
  const size_t memory = server_->limiterBytes();
  constexpr uint32_t kSources = 4200;
  constexpr int kPerSource = 5;
  std::thread flood([&] { SpoofedSources::Flood(server_->port(), kSources, kPerSource, 10000, Request(4, 1)); });
  int asked = 0, answered = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1800);
  while (std::chrono::steady_clock::now() < end) {
    ++asked;
    // A datagram lost in a full socket buffer is not the limiter's doing: a client asks again.
    bool heard = false;
    for (int attempt = 0; attempt < 3 && !heard; ++attempt)
      heard = platform::QueryTimeServer(address(), 0.5).milliseconds >= 0;
    answered += heard;
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  }
  flood.join();
  EXPECT_EQ(answered, asked) << "the honest client asks within its own allowance";
  EXPECT_GE(asked, 3);
  EXPECT_EQ(server_->limiterBytes(), memory) << "the limiter does not grow with the sources";
  // Each spoofed source gets its burst at most (and a little refill), not all it asks.
  EXPECT_LT(server_->answered(), static_cast<uint64_t>(kSources) * 4);
  EXPECT_GT(server_->answered(), static_cast<uint64_t>(kSources) * 2) << "sources are told apart, not lumped";
}

TEST_F(InProcessTime, ClientTakesTheFirstServerThatAnswers) {
  StartWith({.offsetSeconds = 3600});
  engine::Log thirdLog;
  thirdLog.SetSink({});
  // Each server has its own offset, so the time that comes back tells which one answered: 3600 for
  // the fixture's, 7200 for this one.
  TimeServer third(thirdLog, {.port = 0, .offsetSeconds = 7200});
  ASSERT_TRUE(third.Start());
  const std::string thirdAddress = "127.0.0.1:" + std::to_string(third.port());

  const platform::NetworkTimeResult r =
      platform::QueryNetworkTime({test::ClosedUdpAddress(), address(), thirdAddress}, 1.0);
  EXPECT_NEAR(r.secondsSince1900 - MachineSecondsSince1900(), 3600, 2);
  // Nothing reached the third server, so the list is asked in order and the query ends at the
  // first answer.
  EXPECT_EQ(third.answered(), 0u);

  server_->Stop();
  EXPECT_NEAR(platform::QueryNetworkTime({address(), thirdAddress}, 0.5).secondsSince1900 - MachineSecondsSince1900(),
              7200, 2)
      << "with the second stopped, the third answers";
  third.Stop();
  // With both servers stopped there is no time to give, and the result is 0 seconds.
  EXPECT_EQ(platform::QueryNetworkTime({address(), thirdAddress}, 0.2).secondsSince1900, 0);
}

TEST(TimeOptions, OffsetsAndRefusals) {
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  };
  // An empty optional means the text is refused. Both ten-digit values exceed the signed 32-bit
  // range, so the parser needs 64 bits; 3200000000 has the same form as 43200 and is refused for
  // its size alone.
  const Case cases[] = {{"0", 0},        {"43200", 43200}, {"-3600", -3600}, {"+5", 5},
                        {"", {}},        {"-", {}},        {"1.5", {}},      {"1e3", {}},
                        {" 5", {}},      {"-3100000000", -3100000000},       {"3200000000", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseOffsetSeconds(c.text), c.seconds);
  }
  const TimeParse ok = ParseTimeOptions({"--host", "127.0.0.2", "--port", "1124", "--offset", "-60"});
  ASSERT_TRUE(ok.command) << ok.error;
  EXPECT_EQ(ok.command->service.host, "127.0.0.2");
  EXPECT_EQ(ok.command->service.port, 1124);
  EXPECT_EQ(ok.command->offsetSeconds, -60);
  // In order: a value that is no number, a port above 65535, an option without its value, and an
  // unknown option.
  for (const auto& bad : std::vector<std::vector<std::string_view>>{
           {"--offset", "soon"}, {"--port", "70000"}, {"--offset"}, {"--speed", "2"}}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    EXPECT_FALSE(ParseTimeOptions(bad).command);
  }
}

// The real executable: the offset file read at start and again on SIGHUP, a clean stop.
TEST(TimeExecutable, OffsetFileAndSighup) {
  const testing::TempDir dir;
  const std::filesystem::path offsetFile = dir.path() / "offset";
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // service starts and reads it. This text ends in a newline and the later one does not; both must
  // parse.
  std::ofstream(offsetFile) << "43200\n";
  test::StartedService server = test::StartService(dir.path(), "time", {"--offset-file", offsetFile.string()});
  ASSERT_FALSE(server.url.empty()) << server.process->Stderr();
  EXPECT_NEAR(OffsetSeen(server.url), 43200, 2) << server.process->Stderr();

  std::ofstream(offsetFile) << "-3600";
  server.process->Signal(SIGHUP);
  // The signal is handled in the other process at its own pace. Without waiting for this line, the
  // next query could still see 43200.
  ASSERT_TRUE(server.process->WaitForStderr("offset now", std::chrono::steady_clock::now() + std::chrono::seconds(5)));
  EXPECT_NEAR(OffsetSeen(server.url), -3600, 2);
  server.process->Signal(SIGTERM);
  EXPECT_EQ(test::ExitCode(*server.process), 0);
}

TEST(TimeExecutable, OffsetGivenOnTheCommandLine) {
  const testing::TempDir dir;
  // The value starts with a minus sign, as an option does, and must still be taken as the offset:
  // 25 hours back.
  test::StartedService server = test::StartService(dir.path(), "time", {"--offset", "-90000"});
  ASSERT_FALSE(server.url.empty()) << server.process->Stderr();
  EXPECT_NEAR(OffsetSeen(server.url), -90000, 2);
}

TEST(TimeExecutable, HelpAndBadOptions) {
  const testing::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  // Help exits with 0, a value that does not parse with 2, and a well-formed option whose file
  // cannot be used with 1.
  const Case cases[] = {
      {{"time", "--help"}, 0, "--offset SECONDS"},
      {{"time", "--offset", "noon"}, 2, "--offset noon"},
      {{"time", "--offset-file", (dir.path() / "missing").string()}, 1, "does not hold an offset"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    e2e::ChildProcess p(ZT_SERVER_BINARY, c.args, dir.path(), "case" + std::to_string(n++));
    EXPECT_EQ(test::ExitCode(p), c.exitCode);
    EXPECT_NE((p.Stdout() + p.Stderr()).find(c.says), std::string::npos) << p.Stdout() << p.Stderr();
  }
}

}  // namespace
}  // namespace zt::server
