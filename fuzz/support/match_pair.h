// Two game clients on the in-process room service with a match under way, for targets
// that feed one client what its opponent could send: A says it through the room service
// (whose server checks and relays it as to any client) and B handles it with the game's
// own listeners. The pair is made once and made again when its match has ended.
#pragma once

#include <chrono>
#include <memory>

#include "core/device_runtime.h"
#include "engine/log.h"
#include "fuzz/support/frames.h"
#include "fuzz/support/fuzz_target.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "match/animal_generator.h"
#include "match/game_scene_names.h"
#include "match/match_client.h"
#include "server/rooms/loopback_room_service.h"
#include "wire/room_protocol.h"

namespace zt::fuzz {

class MatchPair {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  MatchPair() {
    hubLog_.SetSink({});
    hub_ = std::make_shared<server::LoopbackRoomHub>(hubLog_, [this] { return now_; });
    for (int i = 0; i < 2; ++i) clients_[i] = MakeClient(i);
    clients_[0]->LoadSceneNow(match::scene_names::kGameScene);
    Run(3.0, [&] { return Room(0) && Room(0)->InRoom(); });
    clients_[1]->LoadSceneNow(match::scene_names::kGameScene);
    Run(15.0, [&] { return Started(0) && Started(1); });
  }

  // True while both clients play the match this pair was made for.
  bool Playing() {
    for (int i = 0; i < 2; ++i) {
      match::AnimalGenerator* g = Generator(i);
      if (!g || !g->isGameStarted || g->isGameEnded || !Room(i) || !Room(i)->InRoom()) return false;
    }
    return true;
  }

  void Tick(int frames) {
    for (int f = 0; f < frames; ++f) {
      now_ += kFrame;
      for (auto& c : clients_) c->Tick(kFrame);
    }
  }

  // Puts bytes on A's link as if A's client had sent them.
  void SendFromA(std::span<const uint8_t> bytes) {
    if (server::LoopbackRoomService* a = Room(0)) a->SendRawForTest({bytes.begin(), bytes.end()});
  }

  match::AnimalGenerator* Generator(int i) {
    engine::GameObject* go = clients_[i]->Find(match::scene_names::kAnimalGenerator);
    return go ? go->GetComponent<match::AnimalGenerator>() : nullptr;
  }
  engine::Runtime& Client(int i) { return *clients_[i]; }

 private:
  std::unique_ptr<engine::Runtime> MakeClient(int i) {
    core::DeviceRuntimeOptions o;
    o.name = i == 0 ? "A" : "B";
    o.inMemoryStores = true;
    o.deviceKind = "desktop";
    o.seed = 1 + static_cast<uint64_t>(i);
    // A fixed day far from any dated decoration, so every run meets the same stage.
    o.clock = std::make_shared<engine::ManualWallClock>(std::chrono::system_clock::time_point{} +
                                                        std::chrono::hours(24 * 365 * 54));
    auto client = match::CreateMatchClient(o, [hub = hub_](engine::Runtime& rt) {
      return std::make_shared<server::LoopbackRoomService>(hub, rt.log());
    });
    if (!client) std::abort();  // no catalogue: nothing could be fuzzed
    client->log().SetSink({});
    return client;
  }
  server::LoopbackRoomService* Room(int i) {
    return dynamic_cast<server::LoopbackRoomService*>(clients_[i]->services().Get<platform::RoomService>());
  }
  bool Started(int i) {
    match::AnimalGenerator* g = Generator(i);
    return g && g->isGameStarted;
  }
  template <class F>
  void Run(double seconds, F done) {
    for (int f = 0; f < static_cast<int>(seconds / kFrame) && !done(); ++f) Tick(1);
  }

  engine::Log hubLog_{"hub"};
  double now_ = 0.0;
  std::shared_ptr<server::LoopbackRoomHub> hub_;
  std::unique_ptr<engine::Runtime> clients_[2];
};

// Each frame of the input that decodes to a message `accept` takes is said by A, and B
// plays on for 1 + (channel % maxTicks) frames after it (the channel byte sets the pace);
// `accept` may also look at the message itself.
template <class Accept>
void SayFramesFromA(MatchPair& pair, const uint8_t* data, size_t size, size_t maxFrames, int maxTicks, Accept accept) {
  for (const Frame& f : SplitFrames(data, size, maxFrames)) {
    wire::Message m;
    std::string error;
    if (!wire::Decode(f.bytes, m, error) || !accept(m)) continue;
    pair.SendFromA(f.bytes);
    pair.Tick(1 + f.channel % maxTicks);
  }
}

// The pair for the next input: the same one while its match goes on.
inline MatchPair& PlayingPair() {
  static std::unique_ptr<MatchPair> pair;
  if (!pair || !pair->Playing()) {
    pair = std::make_unique<MatchPair>();
    ZT_FUZZ_CHECK(pair->Playing());
  }
  return *pair;
}

}  // namespace zt::fuzz
