/*
 * Runs room-service tests against either an in-process hub on a counted clock or an ENet server on
 * real sockets, behind one stepping interface. Make picks the world, and AddClient attaches
 * clients whose recorders fill as events arrive. The helpers start a request, then let RunUntil
 * step the server and clients until a recorder or the client's own state shows the outcome.
 * Clients are polled only inside Step, so a test that waits must keep stepping.
 */
#include "server/room_test_world.h"

#include <algorithm>
#include <thread>

namespace zt::test {

size_t Recorder::Count(const std::string& name) const {
  return static_cast<size_t>(std::count(events.begin(), events.end(), name));
}

std::vector<std::string> Recorder::RpcMethods() const {
  std::vector<std::string> out;
  for (const auto& r : rpcs) out.push_back(r.method);
  return out;
}

const char* TransportName(Transport t) {
  switch (t) {
    case Transport::Loopback: return "Loopback";
    case Transport::LoopbackDelayed: return "LoopbackDelayed";
    case Transport::Enet: return "Enet";
  }
  return "?";
}

RoomTestWorld::RoomTestWorld() {
  // Lines are read back through serverLines; stderr stays quiet.
  serverLog.SetSink({});
}

// Clients are held by pointer, so the returned reference, the listener address and the log given
// to the service stay valid when clients_ grows.
TestClient& RoomTestWorld::AddClient() {
  auto c = std::make_unique<TestClient>();
  c->log.SetSink({});
  c->service = NewService(*c);
  c->service->AddListener(&c->heard);
  clients_.push_back(std::move(c));
  return *clients_.back();
}

void RoomTestWorld::Settle(int steps) {
  for (int i = 0; i < steps; ++i) Step();
}

bool RoomTestWorld::Connect(TestClient& c, const std::string& version) {
  // Counted before the request so that an old failure cannot end this wait: with 1 already
  // recorded, the wait ends at 2 or in the lobby.
  const size_t failures = c.heard.Count("connectionFailed");
  if (!c->Connect(version)) return false;
  return RunUntil([&] { return c->InLobby() || c.heard.Count("connectionFailed") > failures; }) && c->InLobby();
}

bool RoomTestWorld::Create(TestClient& c, const std::string& name, platform::RoomOptions options) {
  // The recorder keeps create, join and random-join failures in one list, so any new one ends the
  // wait; the last InRoom check turns that into false.
  const size_t failures = c.heard.failures.size();
  if (!c->CreateRoom(name, options)) return false;
  return RunUntil([&] { return c->InRoom() || c.heard.failures.size() > failures; }) && c->InRoom();
}

bool RoomTestWorld::JoinRandom(TestClient& c) {
  const size_t failures = c.heard.failures.size();
  if (!c->JoinRandomRoom()) return false;
  return RunUntil([&] { return c->InRoom() || c.heard.failures.size() > failures; }) && c->InRoom();
}

bool RoomTestWorld::Barrier(TestClient& from, TestClient& to) {
  // A fresh number per call keeps an earlier marker in the history from matching: the first
  // barrier sends 1, the second 2.
  const int32_t mark = ++barriers_;
  if (!from->SendRpc(platform::RpcTarget::All, "Barrier", {mark})) return false;
  return RunUntil([&] {
    return std::any_of(to.heard.rpcs.begin(), to.heard.rpcs.end(), [&](const Recorder::RpcCall& r) {
      return r.method == "Barrier" && !r.args.empty() && r.args[0] == platform::RpcValue(mark);
    });
  });
}

namespace {

// Virtual time: each step is a 10 ms frame and nothing waits on a real clock.
class LoopbackWorld final : public RoomTestWorld {
 public:
  LoopbackWorld(double delay, server::RoomLimits limits)
      : hub_(std::make_shared<server::LoopbackRoomHub>(serverLog, [this] { return now_; }, limits)) {
    hub_->SetDelay(delay);
  }
  void Step() override {
    // Time moves before the polls, so they see the new time; a 0.15 s delay spans about 15 steps.
    now_ += 0.01;
    for (auto& c : clients_) c->service->Poll();
  }
  server::RoomLogic& logic() override { return hub_->logic(); }
  void SetServerUp(bool up) override { hub_->SetAccepting(up); }

 protected:
  std::unique_ptr<platform::RoomService> NewService(TestClient& c) override {
    auto s = std::make_unique<server::LoopbackRoomService>(hub_, c.log);
    // Moving the unique_ptr out does not move the service, so p stays valid while the client keeps
    // this service.
    c.sendRaw = [p = s.get()](std::vector<uint8_t> bytes) { p->SendRawForTest(std::move(bytes)); };
    return s;
  }

 private:
  double now_ = 0.0;
  std::shared_ptr<server::LoopbackRoomHub> hub_;
};


// Real sockets on 127.0.0.1: the server waits at most 1 ms per step for traffic.
class EnetWorld final : public RoomTestWorld {
 public:
  // Port 0 lets the system choose; StartServer keeps the port actually bound for clients and
  // restarts.
  explicit EnetWorld(server::RoomLimits limits) : limits_(limits) { StartServer(0); }
  void Step() override {
    if (server_->running())
      server_->Poll(1);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& c : clients_) c->service->Poll();
  }
  server::RoomLogic& logic() override { return server_->logic(); }
  void SetServerUp(bool up) override {
    if (!up) return server_->Stop();
    // A restart takes the same port, which existing clients were built with. It replaces server_,
    // so call logic() again afterwards.
    if (!server_->running()) StartServer(port_);
  }

 protected:
  std::unique_ptr<platform::RoomService> NewService(TestClient& c) override {
    platform::EnetRoomServiceOptions o;
    o.port = port_;
    o.timeoutMinimumMs = 1000;
    o.timeoutMaximumMs = 2000;
    auto s = std::make_unique<platform::EnetRoomService>(c.log, o);
    c.sendRaw = [p = s.get()](std::vector<uint8_t> bytes) { p->SendRawForTest(std::move(bytes)); };
    return s;
  }

 private:
  void StartServer(uint16_t port) {
    server::EnetRoomServerOptions o;
    o.port = port;
    o.limits = limits_;
    server_ = std::make_unique<server::EnetRoomServer>(serverLog, server::MonotonicSeconds, o);
    server_->Start();
    port_ = server_->port();
  }
  server::RoomLimits limits_;
  std::unique_ptr<server::EnetRoomServer> server_;
  uint16_t port_ = 0;
};

}  // namespace

bool RoomTestWorld::RunUntil(const std::function<bool()>& done, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    // Tested before stepping, so a condition that already holds costs no step; the check after the
    // loop counts what the last step brought.
    if (done()) return true;
    Step();
  }
  return done();
}

std::unique_ptr<RoomTestWorld> RoomTestWorld::Make(Transport transport, server::RoomLimits limits) {
  switch (transport) {
    case Transport::Loopback: return std::make_unique<LoopbackWorld>(0.0, limits);
    case Transport::LoopbackDelayed: return std::make_unique<LoopbackWorld>(0.15, limits);
    case Transport::Enet: return std::make_unique<EnetWorld>(limits);
  }
  return nullptr;
}

}  // namespace zt::test
