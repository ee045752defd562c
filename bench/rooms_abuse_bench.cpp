// The room server under a flood: one client sends 56 KB messages at 290 a second into a room
// whose other member reads once a second, while an unrelated pair plays. Prints the pair's
// relay latency before, during and after the attack, the server thread's share of a core,
// the bytes the server held and whether the slow reader was cut. The server runs on its
// own thread, as it would in its process.
//   rooms_abuse_bench [--unlimited] [--seconds N]
// --unlimited lifts the byte rate limit and the queue cap, to show what they are worth.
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
  const char* name;
  std::vector<double> latencies;
  size_t mostQueued = 0;
  size_t queuedAtEnd = 0;
  double serverCpu = 0.0;  // share of one core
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
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unlimited") == 0) {
      unlimited = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: rooms_abuse_bench [--unlimited] [--seconds N]\n");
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

  std::vector<Phase> phases{{"before", {}, 0}, {"during", {}, 0}, {"after", {}, 0}};
  const zt::platform::RpcArgs big(14, std::string(4000, 'x'));  // about 56 KB
  int32_t seq = 0;
  for (size_t p = 0; p < phases.size(); ++p) {
    const bool attack = p == 1;
    if (p == 2) {
      flooder.Disconnect();
      reader.Disconnect();
    }
    heardB.sentAt = &sentAt;
    heardB.latencies = &phases[p].latencies;
    const auto start = Clock::now();
    const double cpuAtStart = serverCpu;
    auto nextPing = start, nextFlood = start, nextRead = start;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
      const auto now = Clock::now();
      if (now >= nextPing) {
        sentAt[seq] = now;
        a.SendRpc(zt::platform::RpcTarget::Others, "Ping", {seq++});
        nextPing += std::chrono::milliseconds(10);
      }
      if (attack && now >= nextFlood) {
        flooder.SendRpc(zt::platform::RpcTarget::Others, "Flood", big);
        nextFlood += std::chrono::microseconds(1000000 / 290);
      }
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

  std::printf("rooms_abuse_bench: %s, %.0f s a phase, %u cores\n", unlimited ? "limits lifted" : "default limits",
              seconds, std::thread::hardware_concurrency());
  std::printf("%-7s %7s %8s %8s %8s %11s %14s %14s\n", "phase", "pings", "p50 ms", "p99 ms", "max ms", "server cpu",
              "held max", "held at end");
  for (const Phase& ph : phases)
    std::printf("%-7s %7zu %8.3f %8.3f %8.3f %10.0f%% %14zu %14zu\n", ph.name, ph.latencies.size(),
                Percentile(ph.latencies, 0.5), Percentile(ph.latencies, 0.99), Percentile(ph.latencies, 1.0),
                100.0 * ph.serverCpu, ph.mostQueued, ph.queuedAtEnd);
  std::printf("pair's pings in order: %s; slow reader cut: %s; messages dropped by the limits: %llu; peak RSS %ld MB\n",
              heardB.outOfOrder ? "no" : "yes", readerCut ? "yes" : "no",
              static_cast<unsigned long long>(stats.dropped), MaxRssKb() / 1024);
  return 0;
}
