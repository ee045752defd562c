// The room server under a flood: one client sends 56 KB messages at 290 a second into a room
// whose other member reads once a second, while an unrelated pair plays. Prints the pair's
// relay latency before, during and after the attack, the server thread's share of a core,
// the bytes the server held and whether the slow reader was cut. The server runs on its
// own thread, as it would in its process. A newcomer tries to connect twice a second
// throughout, and its time to the lobby is printed too.
//   rooms_abuse_bench [--unlimited] [--seconds N] [--handshakes RATE | --idle N]
// --handshakes floods the server with RATE handshakes a second from 64 forged sources that
// never finish them, instead of the large messages; --idle fills a server of N + 4 slots with
// N sessions that say hello and then sit in the lobby. --unlimited lifts the limits against
// each attack (byte rate, queue cap; handshake cap and deadline; lobby timeout and eviction),
// to show what they are worth.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "platform/enet/enet_room_service.h"
#include "server/rooms/enet_room_server.h"
#include "tests/server/raw_peer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Hears the pair's pings and the flood, and notes when the link was cut.
struct Listener : zt::platform::RoomServiceListener {
  std::map<int32_t, Clock::time_point>* sentAt = nullptr;
  std::vector<double>* latencies = nullptr;
  int32_t expected = 0;
  bool outOfOrder = false;
  bool disconnected = false;
  void OnRpc(int32_t, const std::string& method, const zt::platform::RpcArgs& args) override {
    if (method != "Ping" || !latencies) return;
    const int32_t seq = std::get<int32_t>(args.at(0));
    outOfOrder |= seq != expected;
    expected = seq + 1;
    auto it = sentAt->find(seq);
    if (it != sentAt->end()) latencies->push_back(Ms(Clock::now() - it->second));
  }
  void OnDisconnected(zt::platform::DisconnectCause) override { disconnected = true; }
};

struct Phase {
  const char* name = "";
  std::vector<double> latencies;
  size_t mostQueued = 0;
  size_t queuedAtEnd = 0;
  double serverCpu = 0.0;  // share of one core
  std::vector<double> newcomerMs;  // connect to lobby
  int newcomersTried = 0;
};

// A client that connects, is timed to the lobby and leaves; then the next one.
class Newcomers {
 public:
  Newcomers(zt::engine::Log& log, zt::platform::EnetRoomServiceOptions options) : log_(log), options_(options) {}
  void Poll(Phase& phase) {
    const auto now = Clock::now();
    if (!client_ && now >= next_) {
      client_ = std::make_unique<zt::platform::EnetRoomService>(log_, options_);
      client_->Connect("bench");
      started_ = now;
      ++phase.newcomersTried;
      next_ = now + std::chrono::milliseconds(500);
    }
    if (!client_) return;
    client_->Poll();
    if (client_->InLobby()) {
      phase.newcomerMs.push_back(Ms(now - started_));
      client_->Disconnect();
      client_.reset();
    } else if (now - started_ > std::chrono::seconds(3)) {
      client_.reset();  // counted as tried, not in
    }
  }

 private:
  zt::engine::Log& log_;
  zt::platform::EnetRoomServiceOptions options_;
  std::unique_ptr<zt::platform::EnetRoomService> client_;
  Clock::time_point started_, next_ = Clock::now();
};

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

long MaxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  bool unlimited = false;
  double seconds = 5.0;
  int handshakesPerSecond = 0;
  int idleSessions = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unlimited") == 0) {
      unlimited = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--handshakes") == 0 && i + 1 < argc) {
      handshakesPerSecond = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
      idleSessions = std::clamp(std::atoi(argv[++i]), 1, 4000);
    } else {
      std::fprintf(stderr, "usage: rooms_abuse_bench [--unlimited] [--seconds N] [--handshakes RATE | --idle N]\n");
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }

  zt::engine::Log serverLog("server");
  serverLog.SetSink({});
  zt::server::EnetRoomServerOptions options;
  options.port = 0;
  if (unlimited) {
    options.limits.bytesPerSecond = options.limits.burstBytes = 1e12;
    options.maxQueuedBytesPerPeer = size_t{1} << 40;
    options.maxUngreeted = zt::server::kMaxEnetPeers;
    options.handshakeTimeoutSeconds = 3600.0;
    options.lobbyTimeoutSeconds = 0.0;
    options.lobbyGraceSeconds = 1e9;
  }
  if (idleSessions > 0) {
    options.maxPeers = static_cast<size_t>(idleSessions) + 4;  // the pair and the two attackers
    options.maxPeersPerAddress = 0;                            // one machine stands in for many addresses
  }
  zt::server::EnetRoomServer server(serverLog, zt::server::MonotonicSeconds, options);
  if (!server.Start()) return 1;
  const uint16_t port = server.port();
  std::atomic<bool> stop{false};
  std::atomic<size_t> queued{0};
  std::atomic<bool> readerCut{false};
  std::atomic<double> serverCpu{0.0};
  std::thread serverThread([&] {
    while (!stop) {
      server.Poll(1);
      queued = server.queuedBytes();
      serverCpu = ThreadCpuSeconds();
    }
  });

  zt::engine::Log clientLog("client");
  clientLog.SetSink({});
  zt::platform::EnetRoomServiceOptions co;
  co.port = port;
  zt::platform::EnetRoomService a(clientLog, co), b(clientLog, co);
  std::map<int32_t, Clock::time_point> sentAt;
  Listener heardB;
  b.AddListener(&heardB);
  std::vector<zt::platform::EnetRoomService*> polled{&a, &b};
  const auto pollAll = [&] {
    for (auto* c : polled) c->Poll();
  };
  const auto until = [&](auto done) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done() && Clock::now() < deadline) {
      pollAll();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  };
  const auto pair = [&](zt::platform::EnetRoomService& x, zt::platform::EnetRoomService& y) {
    x.Connect("bench");
    y.Connect("bench");
    if (!until([&] { return x.InLobby() && y.InLobby(); })) return false;
    x.CreateRoom("", {});
    if (!until([&] { return x.InRoom(); })) return false;
    y.JoinRandomRoom();
    return until([&] { return y.InRoom(); });
  };
  if (!pair(a, b)) {
    std::fprintf(stderr, "the pair could not meet\n");
    return 1;
  }

  zt::platform::EnetRoomService flooder(clientLog, co), reader(clientLog, co);
  Listener heardReader;
  reader.AddListener(&heardReader);
  polled.push_back(&flooder);
  polled.push_back(&reader);
  if (!pair(flooder, reader)) {
    std::fprintf(stderr, "the attackers could not meet\n");
    return 1;
  }
  polled.resize(3);  // the reader is polled once a second from here on

  std::vector<Phase> phases(3);
  phases[0].name = "before";
  phases[1].name = "during";
  phases[2].name = "after";
  const zt::platform::RpcArgs big(14, std::string(4000, 'x'));  // about 56 KB
  zt::test::HandshakeFlood handshakes(port, 64);
  constexpr int kRoundsPerSecond = 100;  // one handshake from a share of the sources each round
  Newcomers newcomers(clientLog, co);
  std::vector<std::unique_ptr<zt::platform::EnetRoomService>> idle;
  int32_t seq = 0;
  for (size_t p = 0; p < phases.size(); ++p) {
    const bool attack = p == 1;
    if (p == 2) {
      flooder.Disconnect();
      reader.Disconnect();
      for (auto& s : idle) s->Disconnect();
    }
    if (attack && idleSessions > 0) {
      for (int i = 0; i < idleSessions; ++i) {
        idle.push_back(std::make_unique<zt::platform::EnetRoomService>(clientLog, co));
        idle.back()->Connect("bench");
      }
    }
    heardB.sentAt = &sentAt;
    heardB.latencies = &phases[p].latencies;
    const auto start = Clock::now();
    const double cpuAtStart = serverCpu;
    auto nextPing = start, nextFlood = start, nextRead = start, nextHandshakes = start;
    double handshakesOwed = 0.0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
      const auto now = Clock::now();
      if (now >= nextPing) {
        sentAt[seq] = now;
        a.SendRpc(zt::platform::RpcTarget::Others, "Ping", {seq++});
        nextPing += std::chrono::milliseconds(10);
      }
      for (auto& s : idle) s->Poll();
      if (attack && handshakesPerSecond == 0 && idleSessions == 0 && now >= nextFlood) {
        flooder.SendRpc(zt::platform::RpcTarget::Others, "Flood", big);
        nextFlood += std::chrono::microseconds(1000000 / 290);
      }
      if (attack && handshakesPerSecond > 0 && now >= nextHandshakes) {
        for (handshakesOwed += static_cast<double>(handshakesPerSecond) / kRoundsPerSecond; handshakesOwed >= 64.0;
             handshakesOwed -= 64.0)
          handshakes.Send();
        nextHandshakes += std::chrono::microseconds(1000000 / kRoundsPerSecond);
      }
      newcomers.Poll(phases[p]);
      if (p < 2 && now >= nextRead) {  // the reader reads once a second until it leaves
        reader.Poll();
        nextRead += std::chrono::seconds(1);
      }
      pollAll();
      phases[p].mostQueued = std::max(phases[p].mostQueued, queued.load());
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    phases[p].queuedAtEnd = queued;
    phases[p].serverCpu = (serverCpu - cpuAtStart) / seconds;
    if (attack) readerCut = heardReader.disconnected || !reader.IsConnected();
  }
  stop = true;
  serverThread.join();
  const zt::server::RoomStats stats = server.logic().stats();

  std::printf("rooms_abuse_bench: %s against %s, %.0f s a phase, %u cores\n",
              unlimited ? "limits lifted" : "default limits",
              handshakesPerSecond ? (std::to_string(handshakesPerSecond) + " forged handshakes a second").c_str()
              : idleSessions      ? (std::to_string(idleSessions) + " idle lobby sessions").c_str()
                                  : "290 messages of 56 KB a second",
              seconds, std::thread::hardware_concurrency());
  std::printf("%-7s %7s %8s %8s %8s %11s %12s %12s %10s %12s\n", "phase", "pings", "p50 ms", "p99 ms", "max ms",
              "server cpu", "held max", "held at end", "newcomers", "lobby p50 ms");
  for (const Phase& ph : phases)
    std::printf("%-7s %7zu %8.3f %8.3f %8.3f %10.0f%% %12zu %12zu %5zu/%-4d %12.1f\n", ph.name, ph.latencies.size(),
                Percentile(ph.latencies, 0.5), Percentile(ph.latencies, 0.99), Percentile(ph.latencies, 1.0),
                100.0 * ph.serverCpu, ph.mostQueued, ph.queuedAtEnd, ph.newcomerMs.size(), ph.newcomersTried,
                Percentile(ph.newcomerMs, 0.5));
  std::printf("pair's pings in order: %s; slow reader cut: %s; messages dropped by the limits: %llu; peak RSS %ld MB\n",
              heardB.outOfOrder ? "no" : "yes", readerCut ? "yes" : "no",
              static_cast<unsigned long long>(stats.dropped), MaxRssKb() / 1024);
  return 0;
}
