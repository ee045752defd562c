// Throughput of the room service's server side: remote calls relayed through the room
// logic, the wire encoding of a motion snapshot, and matchmaking churn.
#include <benchmark/benchmark.h>

#include <vector>

#include "server/rooms/room_logic.h"
#include "wire/room_protocol.h"

namespace {

namespace wire = zt::wire;
using zt::server::SessionId;

// Counts what would go on the wire.
class CountingTransport final : public zt::server::RoomTransport {
 public:
  // Nothing is queued or copied here, so the timings hold the room logic's own work and no network
  // cost.
  void Send(SessionId, std::span<const uint8_t> bytes) override {
    ++messages;
    bytes_ += bytes.size();
  }
  void Close(SessionId) override {}
  uint64_t messages = 0;
  uint64_t bytes_ = 0;
};

// The benchmarks give the logic a clock fixed at 0.0, so no allowance can build up with time; the
// burst has to be huge as well as the rate.
zt::server::RoomLimits Unlimited() {
  zt::server::RoomLimits l;
  l.messagesPerSecond = 1e15;
  l.burstMessages = 1e15;
  return l;
}

// What a dropper sends every 0.6 s: every placed animal's motion.
wire::Rpc Snapshot(int animals) {
  // The vectors run in parallel: entry i of each describes the same animal. Values depend only on
  // i, so a given count always encodes to the same bytes; with 10 animals, y runs from 1.5 to
  // about 7.8.
  std::vector<int32_t> index;
  std::vector<float> x, y, rot, angular;
  std::vector<zt::engine::Vec2> velocity;
  for (int i = 0; i < animals; ++i) {
    index.push_back(i);
    x.push_back(0.1f * static_cast<float>(i));
    y.push_back(1.5f + 0.7f * static_cast<float>(i));
    rot.push_back(12.5f);
    velocity.push_back({0.01f, -0.2f});
    angular.push_back(3.25f);
  }
  return {zt::wire::RpcTarget::All, 0, "ReceiveAnimalPosAndVeloOthers", {index, x, y, rot, velocity, angular}};
}

struct Server {
  explicit Server(int rooms) : logic(transport, log, [] { return 0.0; }, Unlimited()) {
    log.SetLevel(zt::engine::LogLevel::Off);
    for (int r = 0; r < rooms; ++r) {
      // Ids start at 1 and are not reused: room 0 gets sessions 1 and 2, room 1 gets 3 and 4.
      const SessionId a = ++next, b = ++next;
      for (SessionId s : {a, b}) {
        logic.OpenSession(s);
        logic.Receive(s, wire::Encode(wire::Hello{wire::kProtocolVersion, "ZipTumble10_Season7"}));
      }
      // The room must exist before b asks for a random one, and each pair is seated before the
      // next pair's sessions open.
      logic.Receive(a, wire::Encode(wire::CreateRoom{"", {}, {}}));
      logic.Receive(b, wire::Encode(wire::JoinRandom{}));
      droppers.push_back(b);
    }
  }
  // Members are built in declaration order, so the transport and log must stay above the logic,
  // whose constructor is handed both.
  CountingTransport transport;
  zt::engine::Log log;
  zt::server::RoomLogic logic;
  SessionId next = 0;
  std::vector<SessionId> droppers;
};

// Arguments are rooms, then animals per snapshot. The snapshot is encoded once before the loop, so
// only its receipt and relay are timed. Senders take turns, so with 1000 rooms successive calls
// land in different rooms.
void BM_RelaySnapshotToAll(benchmark::State& state) {
  Server server(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> bytes = wire::Encode(Snapshot(static_cast<int>(state.range(1))));
  size_t i = 0;
  for (auto _ : state) {
    server.logic.Receive(server.droppers[i], bytes);
    if (++i == server.droppers.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  // Counts each incoming message once, however many members it is relayed to.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["deliveries"] = static_cast<double>(server.transport.messages);
}
BENCHMARK(BM_RelaySnapshotToAll)->Args({1, 10})->Args({1000, 10})->Args({1000, 60});

void BM_RelaySmallCallToOthers(benchmark::State& state) {
  Server server(1000);
  const std::vector<uint8_t> bytes =
      wire::Encode(wire::Rpc{zt::wire::RpcTarget::Others, 0, "checkTurnLabel", {false}});
  size_t i = 0;
  for (auto _ : state) {
    server.logic.Receive(server.droppers[i], bytes);
    if (++i == server.droppers.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RelaySmallCallToOthers);

void BM_EncodeDecodeSnapshot(benchmark::State& state) {
  const wire::Message snapshot = Snapshot(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The buffer, message and error string are new in each pass, so their allocation is part of
    // the measured cost.
    std::vector<uint8_t> bytes = wire::Encode(snapshot);
    wire::Message out;
    std::string error;
    benchmark::DoNotOptimize(wire::Decode(bytes, out, error));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_EncodeDecodeSnapshot)->Arg(10)->Arg(60);

// Two players meet: hello, join-random or create, then both leave and the room goes.
void BM_MatchmakingChurn(benchmark::State& state) {
  CountingTransport transport;
  zt::engine::Log log;
  log.SetLevel(zt::engine::LogLevel::Off);
  zt::server::RoomLogic logic(transport, log, [] { return 0.0; }, Unlimited());
  const auto hello = wire::Encode(wire::Hello{wire::kProtocolVersion, "ZipTumble10_Season7"});
  const auto joinRandom = wire::Encode(wire::JoinRandom{{{"userName", std::string("No name")}, {"rating", 1500}}});
  const auto create = wire::Encode(wire::CreateRoom{"", {}, {}});
  SessionId next = 0;
  for (auto _ : state) {
    const SessionId a = ++next, b = ++next;
    for (SessionId s : {a, b}) {
      logic.OpenSession(s);
      logic.Receive(s, hello);
    }
    // With both earlier sessions closed, a finds no room to join and so creates one, which b's
    // identical request can then find.
    logic.Receive(a, joinRandom);
    logic.Receive(a, create);
    logic.Receive(b, joinRandom);
    // Both must leave before the next pass, or a's first request could meet a leftover room.
    logic.CloseSession(a);
    logic.CloseSession(b);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MatchmakingChurn);

}  // namespace

BENCHMARK_MAIN();
