// Two complete clients in one process: two device runtimes with in-memory stores, joined by
// one loopback room hub whose delivery delay is settable, on one virtual clock, ticked in
// lockstep at 1/60 s. Helpers wait for a client's turn, drag and drop through the client's
// own input (touch or mouse, by its device), rotate, and compare both towers.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "match/animal_generator.h"
#include "match/game_scene_names.h"
#include "match/match_client.h"
#include "match/photon_manager.h"
#include "server/rooms/loopback_room_service.h"

namespace zt::match::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// Every remote call a client receives from the other, in arrival order, with the harness time.
class RpcRecorder final : public platform::RoomServiceListener {
 public:
  struct Call {
    double at;
    std::string method;
    platform::RpcArgs args;
  };
  explicit RpcRecorder(const double& clock) : clock_(clock) {}
  void OnRpc(int32_t, const std::string& method, const platform::RpcArgs& args) override {
    calls.push_back({clock_, method, args});
  }
  std::vector<const Call*> Named(std::string_view method) const {
    std::vector<const Call*> out;
    for (const Call& c : calls)
      if (c.method == method) out.push_back(&c);
    return out;
  }
  std::vector<Call> calls;

 private:
  const double& clock_;
};

struct HarnessOptions {
  double delay = 0.0;                 // one-way delivery time between the clients
  std::string deviceA = "desktop";    // enters first, so it makes the room and moves first
  std::string deviceB = "android";
  uint64_t seedA = 11, seedB = 22;
  // Time of day both clients start at; far from any dated decoration.
  int startMillisecond = 123;
  // Called on each runtime before its scene loads (stores, config).
  std::function<void(engine::Runtime&, int index)> prepare;
  bool quietLogs = true;
};

// One placed animal as a client holds it.
struct PlacedPose {
  std::string name;
  float x = 0, y = 0, rotation = 0;
};
using Tower = std::vector<PlacedPose>;

inline float AngleDifference(float a, float b) {
  float d = std::fmod(std::abs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

struct LoopbackClientSpec {
  std::string name;
  std::string deviceKind = "desktop";
  uint64_t seed = 1;
  int startMillisecond = 123;  // into a fixed day far from any dated decoration
  bool quietLogs = true;
};

// One more device on `hub`, made as the harness makes its two; the caller ticks it.
inline std::unique_ptr<engine::Runtime> CreateLoopbackClient(const std::shared_ptr<server::LoopbackRoomHub>& hub,
                                                            const LoopbackClientSpec& spec) {
  core::DeviceRuntimeOptions o;
  o.name = spec.name;
  o.inMemoryStores = true;
  o.deviceKind = spec.deviceKind;
  o.seed = spec.seed;
  o.withHttp = false;  // in-process matches talk to no backend
  const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 54) +
                     std::chrono::milliseconds(spec.startMillisecond);
  o.clock = std::make_shared<engine::ManualWallClock>(start);
  auto client = CreateMatchClient(o, [hub](engine::Runtime& rt) {
    return std::make_shared<server::LoopbackRoomService>(hub, rt.log());
  });
  if (!client) throw std::runtime_error("match client could not be set up");
  if (spec.quietLogs) client->log().SetSink({});
  return client;
}

class TwoClientHarness {
 public:
  explicit TwoClientHarness(HarnessOptions options = {}) : options_(std::move(options)) {
    hubLog_.SetSink({});
    hub_ = std::make_shared<server::LoopbackRoomHub>(hubLog_, [this] { return now_; });
    hub_->SetDelay(options_.delay);
    for (int i = 0; i < 2; ++i) {
      clients_[i] = CreateLoopbackClient(hub_, {i == 0 ? "A" : "B", i == 0 ? options_.deviceA : options_.deviceB,
                                                i == 0 ? options_.seedA : options_.seedB, options_.startMillisecond,
                                                options_.quietLogs});
      if (options_.prepare) options_.prepare(*clients_[i], i);
    }
  }

  ~TwoClientHarness() {
    for (int i = 0; i < 2; ++i)
      if (recorders_[i] && clients_[i])
        if (auto* room = rt(i).services().Get<platform::RoomService>()) room->RemoveListener(recorders_[i].get());
  }
  TwoClientHarness(const TwoClientHarness&) = delete;
  TwoClientHarness& operator=(const TwoClientHarness&) = delete;

  engine::Runtime& rt(int i) { return *clients_[i]; }
  AnimalGenerator& gen(int i) { return Must(FindGen(i), "AnimalGenerator"); }
  AnimalGenerator* FindGen(int i) {
    engine::GameObject* go = rt(i).Find(scene_names::kAnimalGenerator);
    return go ? go->GetComponent<AnimalGenerator>() : nullptr;
  }
  PhotonManager& photon(int i) {
    engine::GameObject* go = rt(i).Find(scene_names::kPhotonManager);
    return Must(go ? go->GetComponent<PhotonManager>() : nullptr, "PhotonManager");
  }
  // The scene object a test needs; a missing one ends this test (the test framework reports
  // the exception with the reason) and leaves the other tests running.
  template <class T>
  static T& Must(T* found, const char* what) {
    if (!found) throw std::runtime_error(std::string("no ") + what + " in the scene");
    return *found;
  }
  server::LoopbackRoomHub& hub() { return *hub_; }
  const std::shared_ptr<server::LoopbackRoomHub>& sharedHub() const { return hub_; }
  double now() const { return now_; }

  // One lockstep frame of both clients (or of one, as if the other had frozen).
  void Tick() {
    now_ += kFrame;
    for (int i = 0; i < 2; ++i)
      if (!frozen_[i]) clients_[i]->Tick(kFrame);
    for (auto& f : afterTick_) f();
  }
  void Freeze(int i, bool frozen = true) { frozen_[i] = frozen; }

  // Records the remote calls client i receives from now on.
  RpcRecorder& Record(int i) {
    recorders_[i] = std::make_unique<RpcRecorder>(now_);
    rt(i).services().Get<platform::RoomService>()->AddListener(recorders_[i].get());
    return *recorders_[i];
  }
  void Advance(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) Tick();
  }
  // Ticks until `done` holds; false when `maxSeconds` passed first.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const int frames = static_cast<int>(maxSeconds / kFrame);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Tick();
    }
    return done();
  }
  void AfterEveryTick(std::function<void()> f) { afterTick_.push_back(std::move(f)); }

  // A enters first and makes the room; B follows and joins it. True once both are started.
  bool StartMatch(double maxSeconds = 10.0) {
    rt(0).LoadSceneNow(scene_names::kGameScene);
    if (!RunUntil([&] { return photon(0).room() && photon(0).room()->InRoom(); }, 3.0)) return false;
    rt(1).LoadSceneNow(scene_names::kGameScene);
    return RunUntil([&] { return gen(0).isGameStarted && gen(1).isGameStarted; }, maxSeconds);
  }

  // This client's turn with its animal hanging and ready to drop.
  bool ReadyToDrop(int i) {
    AnimalGenerator& g = gen(i);
    return !g.isGameEnded && g.myTurn() && g.OwnTopAnimal() && g.enableDropAnimal && !g.creatingAnimal &&
           !g.changeButtonPressedActionNow && g.isAnimalIsStopped();
  }
  // Waits for either client's turn; the index, or -1 when the match ended or time ran out.
  int WaitForAnyTurn(double maxSeconds) {
    int who = -1;
    RunUntil(
        [&] {
          if (gen(0).isGameEnded || gen(1).isGameEnded) return true;
          for (int i = 0; i < 2; ++i)
            if (ReadyToDrop(i)) who = i;
          return who >= 0;
        },
        maxSeconds);
    return who;
  }

  bool IsTouch(int i) { return (i == 0 ? options_.deviceA : options_.deviceB) != "desktop"; }

  // Screen point of a world x at the height where nothing of the interface is.
  engine::Vec2 ScreenAt(int i, float worldX) {
    const engine::Camera& cam = Must(engine::Camera::Main(rt(i)), "main camera");
    const engine::Vec2 centre = rt(i).screenSize() * 0.5f;
    engine::Vec2 p = cam.WorldToScreenPoint({worldX, 0.0f});
    return {p.x, centre.y * 0.9f};
  }

  // Presses, drags to `worldX` and lifts, one frame each, through the client's input.
  void DragAndRelease(int i, float worldX, bool release = true) {
    engine::Input& in = rt(i).input();
    const engine::Vec2 start = ScreenAt(i, 0.0f);
    const engine::Vec2 end = ScreenAt(i, worldX);
    if (IsTouch(i)) {
      in.SetTouches({{0, start, engine::TouchPhase::Began}});
      Tick();
      in.SetTouches({{0, end, engine::TouchPhase::Moved}});
      Tick();
      if (!release) return;
      in.SetTouches({{0, end, engine::TouchPhase::Ended}});
      Tick();
    } else {
      in.PressMouse(start);
      Tick();
      in.MoveMouse(end);
      Tick();
      if (!release) return;
      in.ReleaseMouse(end);
      Tick();
    }
  }

  // Waits for client i's turn and drops at x through its input; false when the turn never came.
  bool PlayTurn(int i, float x, double maxSeconds = 60.0) {
    if (!RunUntil([&] { return ReadyToDrop(i) || gen(i).isGameEnded; }, maxSeconds) || gen(i).isGameEnded) return false;
    DragAndRelease(i, x);
    return true;
  }
  // The first mover drops its animal past the edge of the platform and both clients end
  // the match: its own loss. The loser's index, or -1 when the match did not end so.
  int FirstMoverDropsIntoTheWater(double maxSeconds = 30.0) {
    const int loser = WaitForAnyTurn(maxSeconds);
    if (loser < 0) return -1;
    DragAndRelease(loser, gen(loser).DragMaxX());
    if (!RunUntil([&] { return gen(0).isGameEnded && gen(1).isGameEnded; }, maxSeconds)) return -1;
    return loser;
  }
  // Waits until both clients have applied the fix of the last drop.
  bool WaitForFix(int fixes, double maxSeconds = 60.0) {
    return RunUntil([&] { return gen(0).appliedFixCount() >= fixes && gen(1).appliedFixCount() >= fixes; }, maxSeconds);
  }

  // Taps the rotate control `taps` times, letting each turn finish.
  void RotateTaps(int i, int taps) {
    for (int k = 0; k < taps; ++k) {
      gen(i).RotateTopAnimal();
      Advance(0.25);
    }
  }

  // The x over the pile where the hanging animal lands flattest and lowest: the surface is
  // sampled with downward rays across the animal's width at each candidate.
  float BestDropX(int i) {
    engine::GameObject* top = gen(i).OwnTopAnimal();
    float half = 0.6f;
    if (top)
      if (auto* sprite = top->GetComponent<engine::SpriteRenderer>()) half = sprite->bounds().size.x * 0.5f;
    engine::PhysicsWorld& physics = rt(i).physics();
    engine::QueryFilter solid;
    solid.includeTriggers = false;
    float bestX = 0.0f, bestScore = 1e9f;
    for (float x = -2.2f; x <= 2.2f + 1e-3f; x += 0.1f) {
      float lo = 1e9f, hi = -1e9f;
      bool supported = true;
      for (float dx = -half * 0.8f; dx <= half * 0.8f + 1e-3f; dx += std::max(0.05f, half * 0.2f)) {
        const engine::RaycastHit2D hit = physics.Raycast({x + dx, 40.0f}, {0.0f, -1.0f}, 45.0f, solid);
        if (!hit || hit.point.y < -1.0f) {
          supported = false;
          break;
        }
        lo = std::min(lo, hit.point.y);
        hi = std::max(hi, hit.point.y);
      }
      if (!supported) continue;
      const float score = (hi - lo) * 2.0f + hi * 0.5f + std::abs(x) * 0.05f;
      if (score < bestScore) {
        bestScore = score;
        bestX = x;
      }
    }
    return bestX;
  }

  Tower TowerOf(int i) {
    Tower t;
    for (const auto& ref : gen(i).createdAnimals)
      if (auto go = ref.lock()) {
        const engine::Vec2 p = go->transform().position();
        t.push_back({go->name(), p.x, p.y, go->transform().rotation()});
      }
    return t;
  }

  static ::testing::AssertionResult SameTower(const Tower& a, const Tower& b, float eps) {
    if (a.size() != b.size())
      return ::testing::AssertionFailure() << "tower sizes differ: " << a.size() << " vs " << b.size();
    for (size_t k = 0; k < a.size(); ++k) {
      if (a[k].name != b[k].name)
        return ::testing::AssertionFailure() << "animal " << k << ": " << a[k].name << " vs " << b[k].name;
      if (std::abs(a[k].x - b[k].x) > eps || std::abs(a[k].y - b[k].y) > eps ||
          AngleDifference(a[k].rotation, b[k].rotation) > eps * 10.0f)
        return ::testing::AssertionFailure() << "animal " << k << " (" << a[k].name << ") at (" << a[k].x << ", "
                                             << a[k].y << ", " << a[k].rotation << ") vs (" << b[k].x << ", " << b[k].y
                                             << ", " << b[k].rotation << ")";
    }
    return ::testing::AssertionSuccess();
  }

 private:
  HarnessOptions options_;
  engine::Log hubLog_{"hub"};
  double now_ = 0.0;
  std::shared_ptr<server::LoopbackRoomHub> hub_;
  std::unique_ptr<engine::Runtime> clients_[2];
  std::vector<std::function<void()>> afterTick_;
  bool frozen_[2] = {false, false};
  std::unique_ptr<RpcRecorder> recorders_[2];
};

}  // namespace zt::match::testing
