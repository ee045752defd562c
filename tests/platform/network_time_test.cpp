// The time client against scripted servers on loopback: the 2036 era, which replies count,
// the servers tried in order with 0 when none answers, delivery on the polling thread only,
// and the guard that keeps a clock set back from paying again.
#include "platform/network_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/log.h"
#include "platform/network_clock.h"
#include "platform/sntp_test_server.h"

namespace zt::platform {
namespace {

using test::Bytes;
using test::ReplyAt;
using test::ScriptedTimeServer;

// 2025-06-15 15:06:40.250 UTC in milliseconds since 1900.
constexpr int64_t kAt = NtpSecondsFromUnix(1750000000) * 1000 + 250;

// The time is captured by value because the script runs later, on the server's thread. Each
// request gets one reply, sent without delay from the port that was asked.
ScriptedTimeServer::Script AnswerAt(int64_t ms) {
  return [ms](const std::vector<uint8_t>& request) {
    return std::vector<ScriptedTimeServer::Reply>{{Bytes(ReplyAt(request, ms))}};
  };
}

// The 32-bit field wraps every 2^32 seconds, so its top bit picks the era: set means era 0, clear
// means era 1. With 2208988800 seconds between 1900 and 1970, field 3958988800 gives Unix time
// 1750000000, and field 0 gives 4294967296 - 2208988800 = 2085978496.
TEST(NtpEra, SecondsOfTheFieldAcrossTheRollover) {
  struct Case {
    uint32_t field;
    int64_t unixSeconds;
  };
  const Case cases[] = {
      {0x80000000u, int64_t{-2208988800} + 2147483648},  // 1968-01-20 03:14:08, the first second of era 0 we accept
      {3958988800u, 1750000000},                // 2025-06-15
      {0xFFFFFFFFu, 2085978495},                // 2036-02-07 06:28:15, the last second of era 0
      {0x00000000u, 2085978496},                // 2036-02-07 06:28:16, era 1 begins
      {0x00000001u, 2085978497},
      {0x7FFFFFFFu, int64_t{2085978496} + 2147483647},  // 2104-02-26 09:42:23, the last one era 1 reaches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(UnixSecondsFromNtp(NtpEraSeconds(c.field)), c.unixSeconds);
    EXPECT_EQ(NtpTimestampMilliseconds({c.field, 0}), NtpEraSeconds(c.field) * 1000);
  }
}

TEST(NtpEra, MillisecondsSurviveTheTimestamp) {
  const int64_t era1 = NtpSecondsFromUnix(2085978496) * 1000;
  // The values cover fractions of .000, .250 and .999 and both sides of the era change. Fractions
  // are counted in units of 2^-32 s, so .999 has no exact form: it is about 4290672328.7 units,
  // and cutting off the remainder in both directions would return 998 ms.
  for (const int64_t ms : {kAt, kAt - 250, kAt + 749, era1 - 1, era1, era1 + 999}) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(NtpTimestampMilliseconds(NtpTimestampFromMilliseconds(ms)), ms);
  }
  // `era1` is 4294967296 seconds after 1900, exactly 2^32, so the low 32 bits kept in the field
  // are 0.
  EXPECT_EQ(NtpTimestampFromMilliseconds(era1).seconds, 0u) << "era 1 starts at field value 0";
}

TEST(SntpPacket, ReplyIsRefusedForEachFault) {
  const NtpTimestamp sent{0x12345678u, 0x9abcdef0u};
  const SntpPacket request = MakeSntpRequest(sent);
  const SntpPacket good = ReplyAt(Bytes(request), kAt);
  struct Case {
    const char* fault;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // Each entry spoils one thing in a good reply. Byte 0 holds the leap bits (mask 0xC0), the
  // version (0x38) and the mode (0x07), so `& 0xF8` clears only the mode and `& 0xC7` only the
  // version. Byte 1 is the stratum, bytes 24 to 31 echo the request's nonce, and bytes 40 to 47
  // are the transmit time.
  const Case cases[] = {
      {"47 bytes", [](auto& b) { b.pop_back(); }},
      {"49 bytes", [](auto& b) { b.push_back(0); }},
      {"client mode", [](auto& b) { b[0] = (b[0] & 0xF8) | 3; }},
      {"broadcast mode", [](auto& b) { b[0] = (b[0] & 0xF8) | 5; }},
      {"version 0", [](auto& b) { b[0] = b[0] & 0xC7; }},
      {"version 5", [](auto& b) { b[0] = (b[0] & 0xC7) | (5 << 3); }},
      {"unsynchronised", [](auto& b) { b[0] |= 0xC0; }},
      {"kiss of death", [](auto& b) { b[1] = 0; }},
      {"stratum 16", [](auto& b) { b[1] = 16; }},
      {"zero transmit time", [](auto& b) { std::fill(b.begin() + 40, b.end(), 0); }},
      {"another request's nonce", [](auto& b) { b[31] ^= 1; }},
  };
  // The unspoiled reply must be accepted first. Otherwise the refusals below could come from
  // something other than the fault being tested.
  ASSERT_TRUE(ParseSntpReply(good.data(), good.size(), sent));
  EXPECT_EQ(NtpTimestampMilliseconds(ParseSntpReply(good.data(), good.size(), sent)->transmit), kAt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // A new copy for each case keeps one fault from carrying over into the next.
    std::vector<uint8_t> bytes = Bytes(good);
    c.spoil(bytes);
    EXPECT_FALSE(ParseSntpReply(bytes.data(), bytes.size(), sent));
  }
}

TEST(SntpPacket, RequestsAreTellableFromEverythingElse) {
  const NtpTimestamp sent{7, 9};
  const SntpPacket request = MakeSntpRequest(sent);
  ASSERT_TRUE(ParseSntpRequest(request.data(), request.size()));
  EXPECT_EQ(*ParseSntpRequest(request.data(), request.size()), sent);
  const SntpPacket reply = ReplyAt(Bytes(request), kAt);
  EXPECT_FALSE(ParseSntpRequest(reply.data(), reply.size())) << "a reply is no request";
  // A packet is 48 bytes, so 47 is one short even though the bytes given are those of a good
  // request.
  EXPECT_FALSE(ParseSntpRequest(request.data(), 47));
  EXPECT_EQ(ParseSntpReply(reply.data(), reply.size(), sent)->originate, sent) << "the server echoes our nonce";
}

TEST(TimeServerAddress, ParsesHostAndPort) {
  EXPECT_EQ(ParseTimeServer("127.0.0.1")->port, kDefaultTimePort);
  EXPECT_EQ(ParseTimeServer("time.example:123")->host, "time.example");
  EXPECT_EQ(ParseTimeServer("time.example:123")->port, 123);
  EXPECT_EQ(ParseTimeServer("[::1]:124")->host, "::1");
  EXPECT_EQ(ParseTimeServer("[::1]:124")->port, 124);
  // The ports fail for being empty, zero, one above the 16-bit maximum of 65535, or followed by a
  // letter. An IPv6 address needs its brackets, since without them its colons cannot be told from
  // the one before a port.
  for (const char* bad : {"", ":123", "h:", "h:0", "h:65536", "h:12x", "::1", "[::1", "[::1]x", "a b:1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseTimeServer(bad));
  }
}

// Every reply but the last is one to ignore; each carries another time, so taking any of
// them shows in the answer.
TEST(TimeQuery, IgnoresBadRepliesAndTakesTheGoodOne) {
  ScriptedTimeServer server([](const std::vector<uint8_t>& request) {
    int64_t wrong = kAt + 1000000;
    // Each call moves the wrong time on by another hour. The first bad reply is 1000000 + 3600000
    // = 4600000 ms past `kAt`, far outside the one-second window checked at the end.
    const auto at = [&] { return Bytes(ReplyAt(request, wrong += 3600000)); };
    std::vector<ScriptedTimeServer::Reply> replies;
    std::vector<uint8_t> shortReply = at();
    shortReply.pop_back();
    replies.push_back({shortReply});
    std::vector<uint8_t> clientMode = at();
    clientMode[0] = (clientMode[0] & 0xF8) | 3;
    replies.push_back({clientMode});
    std::vector<uint8_t> kissOfDeath = at();
    kissOfDeath[1] = 0;
    replies.push_back({kissOfDeath});
    std::vector<uint8_t> otherNonce = at();
    // Byte 24 is the first byte of the echoed nonce, and one flipped bit there must be enough for
    // the reply to be ignored.
    otherNonce[24] ^= 0x80;
    replies.push_back({otherNonce});
    // This reply is well formed and carries the right nonce. Only the port it is sent from is
    // wrong.
    replies.push_back({at(), /*fromOtherPort=*/true});
    replies.push_back({Bytes(ReplyAt(request, kAt))});
    return replies;
  });
  const TimeQueryResult r = QueryTimeServer(server.address(), 2.0);
  EXPECT_GE(r.milliseconds, kAt);
  EXPECT_LT(r.milliseconds, kAt + 1000) << "a bad reply was taken";
  EXPECT_FALSE(r.notes.empty()) << "ignored replies leave a note for the debug log";
}

TEST(TimeQuery, ReplyAfterTheDeadlineIsNoAnswer) {
  // The reply itself is good but leaves 400 ms after the request, while the query below gives up
  // after 150 ms.
  ScriptedTimeServer server([](const std::vector<uint8_t>& request) {
    return std::vector<ScriptedTimeServer::Reply>{{Bytes(ReplyAt(request, kAt)), false, 400}};
  });
  const TimeQueryResult r = QueryTimeServer(server.address(), 0.15);
  EXPECT_EQ(r.milliseconds, -1);
  ASSERT_FALSE(r.notes.empty());
  EXPECT_NE(r.notes.back().find("no reply in time"), std::string::npos) << r.notes.back();
}

TEST(TimeQuery, EachRequestCarriesAFreshNonce) {
  std::vector<std::vector<uint8_t>> seen;
  // The script runs on the server's thread, so the lock guards `seen` while a request is being
  // added.
  std::mutex m;
  ScriptedTimeServer server([&](const std::vector<uint8_t>& request) {
    std::lock_guard<std::mutex> lock(m);
    seen.push_back(request);
    return std::vector<ScriptedTimeServer::Reply>{{Bytes(ReplyAt(request, kAt))}};
  });
  ASSERT_GE(QueryTimeServer(server.address(), 2.0).milliseconds, kAt);
  ASSERT_GE(QueryTimeServer(server.address(), 2.0).milliseconds, kAt);
  ASSERT_EQ(seen.size(), 2u);
  // Bytes 40 to 47 are the request's transmit time, the field in which the client sends its nonce.
  EXPECT_NE(std::vector<uint8_t>(seen[0].begin() + 40, seen[0].end()),
            std::vector<uint8_t>(seen[1].begin() + 40, seen[1].end()));
  EXPECT_EQ(seen[0][0] & 7, 3) << "client mode";
}

TEST(NetworkTime, ServersAreTriedInOrder) {
  ScriptedTimeServer second(AnswerAt(kAt));
  // The third server's time is two hours ahead, so an answer taken from it would show in the
  // result as well as in its request count.
  ScriptedTimeServer third(AnswerAt(kAt + 7200000));
  const NetworkTimeResult r = QueryNetworkTime({test::ClosedUdpAddress(), second.address(), third.address()}, 1.0);
  // Whole seconds are returned, so the 250 ms of `kAt` are dropped: 1750000000 + 2208988800 =
  // 3958988800.
  EXPECT_EQ(r.secondsSince1900, kAt / 1000);
  EXPECT_EQ(third.requests(), 0) << "the third is asked only when the second fails";

  const NetworkTimeResult first = QueryNetworkTime({second.address(), third.address()}, 1.0);
  EXPECT_EQ(first.secondsSince1900, kAt / 1000);
}

TEST(NetworkTime, NoServerAnsweringIsZero) {
  ScriptedTimeServer silent([](const std::vector<uint8_t>&) { return std::vector<ScriptedTimeServer::Reply>{}; });
  // Each server fails in its own way: a closed port, a socket that receives but never replies, and
  // a name under `.invalid`, which is reserved and never resolves.
  const NetworkTimeResult r =
      QueryNetworkTime({test::ClosedUdpAddress(), silent.address(), "no-such-host.invalid"}, 0.1);
  // Failure is 0 here, unlike the -1 that `QueryTimeServer` returns for a single server.
  EXPECT_EQ(r.secondsSince1900, 0);
  EXPECT_EQ(r.notes.size(), 3u) << "one reason per server";
  EXPECT_EQ(QueryNetworkTime({}, 0.1).secondsSince1900, 0);
}

TEST(NetworkTimeClient, DeliversOnlyInPoll) {
  ScriptedTimeServer server(AnswerAt(kAt));
  engine::Log log;
  log.SetSink({});
  engine::LogCapture lines(log);
  NetworkTimeClient client({{test::ClosedUdpAddress(), server.address()}, 1.0}, &log);
  std::vector<int64_t> got;
  // The callback writes to `got` without a lock, which is sound only because it runs inside `Poll`
  // on this thread.
  client.GetCurrentTime([&](int64_t s) { got.push_back(s); });
  EXPECT_EQ(client.pending(), 1u);
  // The limit of 5 seconds ends the loop if no answer is ever delivered, and the size check below
  // then fails the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    // Checked before `Poll`: a callback run from the client's own thread could have filled `got`
    // while the request was still pending.
    EXPECT_TRUE(got.empty() || client.pending() == 0);
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], kAt / 1000);
  EXPECT_TRUE(lines.Contains("time server 127.0.0.1:")) << "the refused first server is a debug line";
}

TEST(NetworkTimeClient, ClosingDoesNotWaitOutTheDeadline) {
  ScriptedTimeServer silent([](const std::vector<uint8_t>&) { return std::vector<ScriptedTimeServer::Reply>{}; });
  bool called = false;
  const auto start = std::chrono::steady_clock::now();
  {
    // The inner scope destroys the client while its query is still waiting. With a deadline of 30
    // s, finishing within 10 s means the destructor cut the wait short.
    NetworkTimeClient client({{silent.address()}, 30.0});
    client.GetCurrentTime([&](int64_t) { called = true; });
    while (silent.requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(called) << "a callback never runs after the client is gone";
}

TEST(NetworkClock, TimeEarlierThanAPayoutIsNoTime) {
  struct Step {
    int64_t reading;
    int64_t usable;
    bool pay;
  };
  // All steps share one clock, so their order matters. Paying at 1000 makes 400 and 999 unusable,
  // and paying at 1500 does the same to 1200. The reading of 90000 is usable but not paid on, so
  // the mark stays at 1500.
  const Step steps[] = {
      {0, 0, false},           // a failed query stays a failure
      {-5, 0, false},
      {1000, 1000, true},      // paid on 1000
      {1000, 1000, false},     // the same second is usable; the rules decide
      {400, 0, false},         // set back: as if no server answered
      {999, 0, false},
      {1500, 1500, true},
      {1200, 0, false},        // still below the latest payout
      {90000, 90000, false},
  };
  NetworkClock clock;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.reading);
    EXPECT_EQ(clock.Usable(s.reading), s.usable);
    // The mark moves only on a payout. Asking whether a reading is usable leaves it alone.
    if (s.pay) clock.MarkPaid(clock.Usable(s.reading));
  }
  EXPECT_EQ(clock.paidThrough(), 1500);
  clock.MarkPaid(100);
  EXPECT_EQ(clock.paidThrough(), 1500) << "an earlier payout never lowers the mark";

  // A clock built with a mark behaves as if it had made that payout itself, so 1499 is refused
  // without any `MarkPaid` call.
  const NetworkClock restarted(1500);
  EXPECT_EQ(restarted.Usable(1499), 0) << "the mark given at start counts at once";
  EXPECT_EQ(restarted.Usable(1501), 1501);
}

}  // namespace
}  // namespace zt::platform
