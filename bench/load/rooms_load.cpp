// ziptumble-load: many headless room-service clients without rendering. Each pair meets in a
// two-player room and plays the match's message pattern (or a uniform rate); the tool
// reports relay latency, messages a second, and the server's CPU and memory per client.
// The same pattern runs against the bare ENet relay (--bare) as the floor.
#include <enet/enet.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/load/latency_histogram.h"
#include "bench/load/load_pattern.h"
#include "platform/enet/enet_handshake.h"
#include "platform/enet/enet_library.h"

namespace {

namespace wire = zt::wire;
using zt::load::LatencyHistogram;
using zt::load::Outgoing;
using zt::load::PatternOptions;
using zt::load::TurnScript;

constexpr const char* kUsage =
    "usage: ziptumble-load --clients N [--server HOST:PORT[,PORT...]] [--bare] [--threads T]\n"
    "                      [--peers-per-host P] [--ramp PER_SECOND] [--warmup SECONDS] [--seconds SECONDS]\n"
    "                      [--rate MSGS_PER_SECOND] [--server-pid PID] [--socket-buffer-kb KB] [--label TEXT]\n"
    "  Connects N clients in two-player rooms and plays the match's message pattern\n"
    "  (--rate: a uniform rate of small remote calls per client instead). --bare speaks the\n"
    "  bare relay's framing. --server-pid: the process whose CPU and memory are reported.\n"
    "  --socket-buffer-kb: the client hosts' socket buffers (4096; the system caps them).\n";

// One byte in front of every bare-relay message: who gets it.
constexpr uint8_t kBareJoin = 'J', kBareWelcome = 'W', kBareOthers = 'O', kBareAll = 'A';
// The ring bounds how far back a relayed message can be timed. Sequence numbers 3 and 515 share
// slot 3, so a message that arrives after 512 newer ones from the same client would be timed
// against the later send.
constexpr size_t kRing = 512;  // send times kept per client, by sequence number

struct Options {
  std::string host = "127.0.0.1";
  std::vector<uint16_t> ports{5055};
  int clients = 0;
  bool bare = false;
  int threads = 4;
  int peersPerHost = 2000;
  double rampPerSecond = 2000.0;
  double warmupSeconds = 7.0;
  double seconds = 10.0;
  int serverPid = 0;
  int socketBufferKb = 4096;
  std::string label;
  PatternOptions pattern;
};

// Steady clock, so a change of the system time can't bend latencies or turn times. Workers and
// main share this time base, which lets main hand its start time to the threads.
uint64_t NowNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Main alone advances the phase and the workers poll it. They treat Connecting and Warmup alike:
// Measuring turns on the recording of received messages, and Done ends Run.
enum class Phase { Connecting, Warmup, Measuring, Done };

// One simulated player. A null peer means there is no link: not yet connected, a failed attempt,
// or a disconnect already handled. SendBytes and the shutdown in Run test for it before they touch
// the peer.
struct Client {
  ENetPeer* peer = nullptr;
  int32_t actor = 0;
  bool connected = false;
  bool inRoom = false;
  // Passed by reference to the turn script, which stamps it into outgoing messages.
  uint32_t seq = 0;
  // Indexed by sequence number modulo kRing; 0 means nothing was sent from that slot, and Received
  // counts such a message as unmatched.
  std::array<uint64_t, kRing> sentAt{};
};

// Two clients that share a room. Both belong to the same worker, so the receiver can read the
// sender's sentAt without a lock.
struct Pair {
  Client c[2];
  // Set once, when both clients are seated; until then Play sends nothing for the pair.
  bool full = false;
  uint64_t startNs = 0;  // when the first turn began
  uint32_t turn = 0;
  // Index into the worker's step times within the current turn; Play resets it when the turn ends.
  size_t step = 0;
  std::string room;
  uint16_t port = 0;
};

// Shared by all workers and read by main. The tallies are independent of one another and order no
// other data, so relaxed increments are enough.
struct Counters {
  std::atomic<uint64_t> connected{0}, inRoom{0}, fullPairs{0}, dropped{0};
  std::atomic<uint64_t> sent{0}, received{0}, unmatched{0};
};

// Runs a share of the pairs on one thread: it owns their ENet hosts, connects them at the ramp's
// pace, plays their turns and records latencies. Apart from the phase and the counters its state
// belongs to that thread, so main may read the histogram only after joining it.
class Worker {
 public:
  Worker(const Options& o, int index, int pairs, const std::atomic<Phase>& phase, Counters& counters)
      : o_(o), index_(index), phase_(phase), counters_(counters), script_(o.pattern),
        times_(script_.StepTimes()), turnNs_(TurnNs(o.pattern)), random_(static_cast<uint64_t>(index) + 1) {
    pairs_.resize(static_cast<size_t>(pairs));
    for (size_t p = 0; p < pairs_.size(); ++p) {
      // Process id, worker and pair make the name unique, so that two load tools on one machine
      // don't meet in each other's rooms.
      pairs_[p].room = "load-" + std::to_string(getpid()) + "-" + std::to_string(index) + "-" + std::to_string(p);
      // Deals the pairs over the server ports in turn, starting at the worker's index. With two
      // ports, worker 1 gives pair 0 the second port and pair 1 the first. The port is kept per
      // pair because both clients must reach the same server.
      pairs_[p].port = o.ports[(static_cast<size_t>(index) + p) % o.ports.size()];
    }
  }
  ~Worker() {
    // The connectors were built on the hosts, so they go first, while the hosts still exist.
    connectors_.clear();
    for (ENetHost* h : hosts_) enet_host_destroy(h);
  }

  // Must succeed before Run. Hosts are filled in client order: with 5000 clients and 2000 peers
  // per host it makes hosts of 2000, 2000 and 1000 peers. Connect relies on this order to find a
  // client's host. On failure the destructor releases the hosts made so far.
  bool CreateHosts() {
    const size_t clients = pairs_.size() * 2;
    for (size_t made = 0; made < clients; made += static_cast<size_t>(o_.peersPerHost)) {
      const size_t peers = std::min(clients - made, static_cast<size_t>(o_.peersPerHost));
      // On loopback each client host takes an address of its own, as players behind
      // different addresses would: the server caps the links one address may hold.
      ENetAddress source{};
      const bool loopback = o_.host.rfind("127.", 0) == 0;
      if (loopback) {
        // The worker index sets the third number and the host's position the fourth, so no two
        // hosts of one run share an address. The port stays 0, which lets the system choose one.
        const std::string ip = "127.0." + std::to_string(1 + index_) + "." + std::to_string(1 + hosts_.size());
        enet_address_set_host_ip(&source, ip.c_str());
      }
      ENetHost* h = enet_host_create(loopback ? &source : nullptr, peers, 1, 0, 0);
      if (!h) return false;
      hosts_.push_back(h);
      // The room server's connects echo its cookie; a connection's next attempt is a new peer.
      auto connector = std::make_unique<zt::platform::handshake::Connector>(h, 1);
      // The data is the tag that Connect stores, client index plus one. Without this update the
      // client would go on sending to the abandoned peer. Capturing this is sound because main
      // keeps workers behind unique_ptr, so they don't move.
      connector->onReplaced = [this](void* data, ENetPeer* now) {
        const auto k = static_cast<size_t>(reinterpret_cast<uintptr_t>(data));
        if (k > 0) pairs_[(k - 1) / 2].c[(k - 1) % 2].peer = now;
      };
      connectors_.push_back(std::move(connector));
      if (o_.socketBufferKb > 0) {
        enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, o_.socketBufferKb * 1024);
        enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, o_.socketBufferKb * 1024);
      }
      // Collected for the poll in Run, which waits on all of the worker's sockets at once.
      sockets_.push_back({h->socket, POLLIN, 0});
    }
    return true;
  }

  // The thread's loop: start the connections that are due, take in network events, play the turns
  // that are due, flush, then sleep briefly. Receiving comes before playing, so a pair that fills
  // up in this round is already seen by Play.
  void Run(uint64_t startNs) {
    size_t nextToConnect = 0;
    const size_t total = pairs_.size() * 2;
    // The ramp is given for the whole tool, so each thread takes an equal part: 2000 a second over
    // 4 threads is 500 each.
    const double share = o_.rampPerSecond / o_.threads;
    ENetEvent event{};
    while (phase_.load(std::memory_order_relaxed) != Phase::Done) {
      const uint64_t now = NowNs();
      // The number of clients that should have been started by now. At 500 a second it is 51 after
      // 0.1 s; the added 1 starts the first at once. Working from elapsed time lets a slow round
      // catch up.
      const auto due = static_cast<size_t>(static_cast<double>(now - startNs) * 1e-9 * share) + 1;
      while (nextToConnect < total && nextToConnect < due) Connect(nextToConnect++);
      // The cap of 4096 events per host and round keeps a busy host from holding up the others and
      // the turns of Play.
      for (auto& connector : connectors_)
        for (int handled = 0; handled < 4096 && connector->Service(&event, 0) > 0; ++handled) Handle(event);
      // Read again because handling events may have taken a while, and steps that fell due
      // meanwhile should go out in this round.
      const uint64_t after = NowNs();
      for (Pair& p : pairs_) Play(p, after);
      // enet_peer_send only queues a packet; without the flush it would wait for the next service
      // call and the wait would count as latency.
      for (ENetHost* h : hosts_) enet_host_flush(h);
      // Wakes on the next datagram, so that a delivery is timed when it arrives.
      poll(sockets_.data(), sockets_.size(), 1);
    }
    // Notifies the server at once instead of leaving it to time the links out. No reply is
    // awaited, as the loop that would handle it has ended.
    for (Pair& p : pairs_)
      for (Client& c : p.c)
        if (c.peer) enet_peer_disconnect_now(c.peer, 0);
    for (ENetHost* h : hosts_) enet_host_flush(h);
  }

  const LatencyHistogram& latency() const { return latency_; }

 private:
  // With a uniform rate the turns still alternate between the two players, so a turn lasts half a
  // client's interval: at 10 messages a second it is 50 ms, and a client's turn comes round every
  // 100 ms. With the default pattern a turn is 2.8 + 0.8 + 1.8 + 0.6 + 0.8 = 6.8 s.
  static uint64_t TurnNs(const PatternOptions& o) {
    const double seconds = o.uniformRate > 0.0 ? 1.0 / (2.0 * o.uniformRate) : o.TurnSeconds();
    return static_cast<uint64_t>(seconds * 1e9);
  }

  // Clients 2p and 2p + 1 form pair p. This only starts the attempt; Handle learns of the result
  // as an event. If no peer can be had, the client stays unconnected and its pair never fills.
  void Connect(size_t k) {
    Pair& p = pairs_[k / 2];
    Client& c = p.c[k % 2];
    ENetAddress address{};
    enet_address_set_host(&address, o_.host.c_str());
    address.port = p.port;
    ENetHost* h = hosts_[k / static_cast<size_t>(o_.peersPerHost)];
    c.peer = enet_host_connect(h, &address, 1, 0);
    if (!c.peer) return;
    // The 0 keeps ENet's default retry limit; the other values are the minimum and maximum time in
    // milliseconds that a reliable packet may stay unacknowledged before the link is dropped.
    enet_peer_timeout(c.peer, 0, 5000, 15000);
    // Stored plus one, so that 0, the value of an untagged peer, can't be mistaken for client 0.
    c.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(k + 1));
  }

  void SendBytes(Client& c, const std::vector<uint8_t>& bytes, uint8_t bareFlag) {
    if (!c.peer || !c.connected) return;
    ENetPacket* packet = nullptr;
    if (o_.bare) {
      // Created without data, which reserves the room uninitialised; the flag byte and the message
      // are then written straight into it, saving a second buffer.
      packet = enet_packet_create(nullptr, bytes.size() + 1, ENET_PACKET_FLAG_RELIABLE);
      if (!packet) return;
      packet->data[0] = bareFlag;
      std::copy(bytes.begin(), bytes.end(), packet->data + 1);
    } else {
      packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    }
    // ENet takes over the packet when the send succeeds; on failure it still belongs to the caller
    // and has to be destroyed here.
    if (packet && enet_peer_send(c.peer, 0, packet) != 0) enet_packet_destroy(packet);
  }

  // The flag goes on the wire only in bare mode; SendBytes ignores it otherwise.
  void Send(Client& c, const wire::Message& m, uint8_t bareFlag = kBareOthers) {
    SendBytes(c, wire::Encode(m), bareFlag);
  }

  // Turns an event's peer back into its pair and client through the tag. Received packets belong
  // to the caller, so both the untagged path and the normal one destroy them.
  void Handle(const ENetEvent& event) {
    const auto k = static_cast<size_t>(reinterpret_cast<uintptr_t>(event.peer->data));
    if (k == 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      return;
    }
    Pair& p = pairs_[(k - 1) / 2];
    Client& c = p.c[(k - 1) % 2];
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        c.connected = true;
        counters_.connected.fetch_add(1, std::memory_order_relaxed);
        if (o_.bare) {
          // The bare relay assigns no actor numbers, so the seat in the pair supplies them: 1 or
          // 2.
          c.actor = static_cast<int32_t>((k - 1) % 2) + 1;
          const std::vector<uint8_t> key(p.room.begin(), p.room.end());
          SendBytes(c, key, kBareJoin);
        } else {
          Send(c, wire::Hello{wire::kProtocolVersion, "ZipTumbleLoad"});
        }
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // An attempt that never connected also ends in this event and isn't counted as dropped.
        if (c.connected) counters_.dropped.fetch_add(1, std::memory_order_relaxed);
        c.connected = false;
        // ENet may reuse the peer after this event, so the pointer must not be kept.
        c.peer = nullptr;
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        Received(p, c, std::span<const uint8_t>(event.packet->data, event.packet->dataLength));
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }

  // Drives the join and then times the traffic. With the room server a client goes from Welcome to
  // a join request to Joined; with the bare relay a single welcome byte takes that place. Messages
  // past those cases are measured if they carry a sequence number.
  void Received(Pair& p, Client& c, std::span<const uint8_t> bytes) {
    if (o_.bare) {
      if (bytes.empty()) return;
      if (bytes[0] == kBareWelcome) return EnterRoom(p, c, true);
      // Drops the relay's flag byte, leaving the same encoded message that the room server would
      // deliver.
      bytes = bytes.subspan(1);
    }
    wire::Message m;
    std::string error;
    if (!wire::Decode(bytes, m, error)) return;
    if (std::holds_alternative<wire::Welcome>(m)) {
      wire::RoomOptions options;
      options.maxPlayers = 2;
      return Send(c, wire::JoinOrCreate{p.room, options, {}});
    }
    if (const auto* joined = std::get_if<wire::Joined>(&m)) {
      c.actor = joined->yourActor;
      // The first client to join sees one player and is merely seated; the second sees two, which
      // can fill the pair.
      return EnterRoom(p, c, joined->players.size() >= 2);
    }
    if (std::holds_alternative<wire::PlayerEntered>(m)) return EnterRoom(p, c, true);
    const int64_t seq = zt::load::SequenceOf(m);
    if (seq < 0) return;
    const int32_t sender = zt::load::SenderOf(m);
    const Client* from = sender == p.c[0].actor ? &p.c[0] : sender == p.c[1].actor ? &p.c[1] : nullptr;
    // Messages that arrive outside the window are ignored, though one sent during warm-up and
    // received inside it does count.
    if (phase_.load(std::memory_order_relaxed) != Phase::Measuring) return;
    counters_.received.fetch_add(1, std::memory_order_relaxed);
    const uint64_t sentAt = from ? from->sentAt[static_cast<size_t>(seq) % kRing] : 0;
    if (sentAt == 0) {
      counters_.unmatched.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    latency_.Add((NowNs() - sentAt) / 1000);
  }

  // May be called several times for a client, by Joined and again by PlayerEntered; the two flags
  // keep the counters from rising twice. The pair starts only when both clients have had their own
  // confirmation, whichever comes first.
  void EnterRoom(Pair& p, Client& c, bool full) {
    if (!c.inRoom) {
      c.inRoom = true;
      counters_.inRoom.fetch_add(1, std::memory_order_relaxed);
    }
    if (full && !p.full && p.c[0].inRoom && p.c[1].inRoom) {
      p.full = true;
      counters_.fullPairs.fetch_add(1, std::memory_order_relaxed);
      // A random phase, so that the rooms' turns spread over time as real matches do.
      random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
      // Delays the first turn by 0 to 999 thousandths of a turn, so under 6.8 s with the default
      // pattern. The default warm-up of 7 s is longer, so pairs seated before it begins are
      // playing when measuring starts.
      p.startNs = NowNs() + (random_ >> 33) % 1000 * (turnNs_ / 1000);
    }
  }

  // Sends all steps of the pair that are due. Times are computed from startNs and the turn number
  // rather than from the last send, so delays don't add up; a late worker sends the overdue steps
  // at once.
  void Play(Pair& p, uint64_t now) {
    if (!p.full || now < p.startNs) return;
    // Bounds the catching up to 64 rounds per call, a change of turn included, so that one pair
    // far behind can't starve the rest; it resumes on the next call.
    for (int guard = 0; guard < 64; ++guard) {
      const uint64_t turnStart = p.startNs + static_cast<uint64_t>(p.turn) * turnNs_;
      if (p.step >= times_.size()) {
        ++p.turn;
        p.step = 0;
        continue;
      }
      const uint64_t at = turnStart + static_cast<uint64_t>(times_[p.step] * 1e9);
      if (now < at) return;
      Client& active = p.c[p.turn % 2];
      // The pile grows by one each turn and starts over with a new match: at 30 placements, turn
      // 29 has 29 lying and turn 30 has none.
      const int placed = static_cast<int>(p.turn % static_cast<uint32_t>(o_.pattern.placementsPerMatch));
      for (Outgoing& out : script_.Step(p.step, active.actor, p.turn, placed, active.seq)) {
        const int64_t seq = zt::load::SequenceOf(out.message);
        // Stamped before encoding and sending, so the latency includes both.
        if (seq >= 0) active.sentAt[static_cast<size_t>(seq) % kRing] = NowNs();
        Send(active, out.message, out.toAll ? kBareAll : kBareOthers);
        counters_.sent.fetch_add(1, std::memory_order_relaxed);
      }
      ++p.step;
    }
  }

  // References to objects in main, which declares them before the workers so that they outlive
  // them.
  const Options& o_;
  int index_;
  const std::atomic<Phase>& phase_;
  Counters& counters_;
  // Must stay declared before times_, which the constructor fills from it; members are initialised
  // in declaration order.
  TurnScript script_;
  std::vector<double> times_;
  uint64_t turnNs_;
  std::vector<Pair> pairs_;
  std::vector<ENetHost*> hosts_;
  std::vector<std::unique_ptr<zt::platform::handshake::Connector>> connectors_;
  std::vector<pollfd> sockets_;
  LatencyHistogram latency_;
  uint64_t random_;
};

// Seconds of CPU a process has used (user + system) and its resident memory in bytes.
struct ProcessSample {
  // Stays false when no process was given or its entry couldn't be read, so that main can tell a
  // missing sample from a zero.
  bool ok = false;
  double cpuSeconds = 0.0;
  uint64_t rssBytes = 0;
};

ProcessSample SampleProcess(int pid) {
  if (pid <= 0) return {};
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself hold spaces or parentheses, so the
  // fields are split only after the last one.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> f;
  for (std::string w; fields >> w;) f.push_back(w);
  // After the name: state is field 3; utime and stime are fields 14 and 15; rss is 24.
  if (f.size() < 22) return {};
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  ProcessSample s;
  s.ok = true;
  // f[0] is field 3, so index 11 is field 14. The times are in clock ticks: 250 ticks at 100 a
  // second are 2.5 s.
  s.cpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / tick;
  s.rssBytes = std::stoull(f[21]) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return s;
}

// Datagrams the machine's UDP receive queues dropped because they were full, so far.
uint64_t UdpReceiveBufferErrors() {
  std::ifstream snmp("/proc/net/snmp");
  std::vector<std::string> names;
  for (std::string line; std::getline(snmp, line);) {
    if (line.rfind("Udp: ", 0) != 0) continue;
    std::istringstream words(line.substr(5));
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (names.empty()) {
      names = w;
      continue;
    }
    for (size_t i = 0; i < names.size() && i < w.size(); ++i)
      if (names[i] == "RcvbufErrors") return std::stoull(w[i]);
  }
  return 0;
}

// Covers all threads of this process, so its share of the window can exceed 100 percent. It shows
// whether the load tool itself was short of CPU.
double OwnCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Accepts the text only if strtod consumes all of it, so "12x" fails. The copy supplies the
// terminating zero that a string_view may lack.
std::optional<double> Number(std::string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  char* end = nullptr;
  const std::string copy(text);
  const double v = std::strtod(copy.c_str(), &end);
  // Written as a negation so that NaN, for which every comparison is false, is refused along with
  // negative numbers.
  if (end != copy.c_str() + copy.size() || !(v >= 0.0)) return std::nullopt;
  return v;
}

// Splits at the last colon: "host:5055,5056" gives one host and two ports. The list replaces the
// default port, and an empty list fails.
bool ParseServer(std::string_view text, Options& o) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  o.host = std::string(text.substr(0, colon));
  o.ports.clear();
  std::string_view rest = text.substr(colon + 1);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const auto port = Number(rest.substr(0, comma));
    if (!port || *port < 1 || *port > 65535) return false;
    o.ports.push_back(static_cast<uint16_t>(*port));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return !o.ports.empty();
}

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--bare") {
      o.bare = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const std::string_view value = argv[++i];
    // Tried on every value but required only after the two text options, so a label may be a
    // number or not.
    const std::optional<double> n = Number(value);
    if (flag == "--server") {
      if (!ParseServer(value, o)) return std::nullopt;
    } else if (flag == "--label") {
      o.label = std::string(value);
    } else if (!n) {
      return std::nullopt;
    } else if (flag == "--clients") {
      o.clients = static_cast<int>(*n);
    } else if (flag == "--threads") {
      o.threads = static_cast<int>(*n);
    } else if (flag == "--peers-per-host") {
      o.peersPerHost = static_cast<int>(*n);
    } else if (flag == "--ramp") {
      o.rampPerSecond = *n;
    } else if (flag == "--warmup") {
      o.warmupSeconds = *n;
    } else if (flag == "--seconds") {
      o.seconds = *n;
    } else if (flag == "--rate") {
      o.pattern.uniformRate = *n;
    } else if (flag == "--socket-buffer-kb") {
      o.socketBufferKb = static_cast<int>(*n);
    } else if (flag == "--server-pid") {
      o.serverPid = static_cast<int>(*n);
    } else {
      return std::nullopt;
    }
  }
  // Clients come in pairs, and an even number of peers per host keeps both clients of a pair on
  // one host. 4095 is the most peers an ENet host can hold.
  if (o.clients < 2 || o.clients % 2 != 0 || o.threads < 1 || o.peersPerHost < 2 || o.peersPerHost > 4095 ||
      o.peersPerHost % 2 != 0 || o.rampPerSecond <= 0.0 || o.seconds <= 0.0)
    return std::nullopt;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  // Looked for before parsing, so that help is shown even when the other arguments are invalid.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  const std::optional<Options> parsed = Parse(argc, argv);
  if (!parsed) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const Options& o = *parsed;
  // Declared before the workers, so the library is still initialised when their destructors
  // destroy the hosts.
  zt::platform::EnetLibrary enet;
  if (!enet.ok()) {
    std::fputs("ziptumble-load: ENet could not be initialised\n", stderr);
    return 1;
  }

  std::atomic<Phase> phase{Phase::Connecting};
  Counters counters;
  std::vector<std::unique_ptr<Worker>> workers;
  const int pairs = o.clients / 2;
  for (int t = 0; t < o.threads; ++t) {
    // Spreads the remainder over the first threads: 10 pairs on 4 threads become 3, 3, 2 and 2.
    const int share = pairs / o.threads + (t < pairs % o.threads ? 1 : 0);
    workers.push_back(std::make_unique<Worker>(o, t, share, phase, counters));
    // All hosts are made before a thread starts, so this early return leaves no running thread
    // behind.
    if (!workers.back()->CreateHosts()) {
      std::fputs("ziptumble-load: cannot create the client ENet hosts\n", stderr);
      return 1;
    }
  }
  // The server's memory before any client connects, the baseline for the memory per client.
  const ProcessSample idle = SampleProcess(o.serverPid);
  const uint64_t start = NowNs();
  std::vector<std::thread> threads;
  for (auto& w : workers) threads.emplace_back([&w, start] { w->Run(start); });

  // Connected and seated, or given up on after the ramp's time and a margin.
  const double rampSeconds = o.clients / o.rampPerSecond;
  const auto elapsed = [&] { return static_cast<double>(NowNs() - start) * 1e-9; };
  // For 4000 clients at 2000 a second the ramp takes 2 s, so the wait ends after 24 s at the
  // latest. Pairs still missing then don't stop the run; the result shows how many were seated.
  while (counters.fullPairs.load() < static_cast<uint64_t>(pairs) && elapsed() < rampSeconds * 2.0 + 20.0)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double seatedAfter = elapsed();
  phase = Phase::Warmup;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.warmupSeconds));

  const uint64_t sent0 = counters.sent.load();
  const ProcessSample before = SampleProcess(o.serverPid);
  const double ownBefore = OwnCpuSeconds();
  const uint64_t udpDropsBefore = UdpReceiveBufferErrors();
  const uint64_t w0 = NowNs();
  phase = Phase::Measuring;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  // Ends the recording but keeps the clients playing, so the samples that follow are taken from a
  // server still under load.
  phase = Phase::Warmup;
  // The measured length, not the requested one, divides the rates, since a sleep may overrun.
  const double window = static_cast<double>(NowNs() - w0) * 1e-9;
  const ProcessSample after = SampleProcess(o.serverPid);
  const double ownCpu = OwnCpuSeconds() - ownBefore;
  const uint64_t udpDrops = UdpReceiveBufferErrors() - udpDropsBefore;
  const uint64_t sent = counters.sent.load() - sent0;
  phase = Phase::Done;
  // After the join no worker touches its histogram, which has no lock of its own, so merging can
  // begin.
  for (auto& t : threads) t.join();

  LatencyHistogram latency;
  for (auto& w : workers) latency.Merge(w->latency());
  const uint64_t connected = counters.connected.load();
  // -1 marks values that couldn't be measured. For the CPU, 100 percent is one fully used core.
  double serverCpu = -1.0, rssPerClient = -1.0, rssMb = -1.0;
  if (before.ok && after.ok && idle.ok) {
    serverCpu = (after.cpuSeconds - before.cpuSeconds) / window * 100.0;
    rssMb = static_cast<double>(after.rssBytes) / (1024.0 * 1024.0);
    rssPerClient = connected ? (static_cast<double>(after.rssBytes) - static_cast<double>(idle.rssBytes)) /
                                   static_cast<double>(connected)
                             : 0.0;
  }
  std::printf(
      "RESULT label=%s mode=%s clients=%d connected=%llu seated_pairs=%llu seated_after_s=%.1f dropped=%llu "
      "sent_per_s=%.0f relayed_per_s=%.0f unmatched=%llu p50_us=%llu p99_us=%llu p999_us=%llu "
      "server_cpu_pct=%.1f server_rss_mb=%.1f rss_per_client_b=%.0f load_cpu_pct=%.1f threads=%d udp_rcvbuf_drops=%llu\n",
      o.label.empty() ? "-" : o.label.c_str(), o.bare ? "bare" : "server", o.clients,
      static_cast<unsigned long long>(connected), static_cast<unsigned long long>(counters.fullPairs.load()),
      seatedAfter, static_cast<unsigned long long>(counters.dropped.load()), static_cast<double>(sent) / window,
      static_cast<double>(counters.received.load()) / window, static_cast<unsigned long long>(counters.unmatched.load()),
      static_cast<unsigned long long>(latency.Quantile(0.50)), static_cast<unsigned long long>(latency.Quantile(0.99)),
      static_cast<unsigned long long>(latency.Quantile(0.999)), serverCpu, rssMb, rssPerClient,
      ownCpu / window * 100.0, o.threads, static_cast<unsigned long long>(udpDrops));
  return 0;
}
