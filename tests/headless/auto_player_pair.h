// Two clients of the two-client harness played by AutoPlayers, with a watch on every frame:
// whether a player's input changed while it was not that player's turn, and the tower each
// client holds after every position fix it applied.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "headless/auto_player.h"
#include "headless/headless_run.h"
#include "engine/input.h"
#include "tests/match/two_client_harness.h"

namespace zt::headless::testing {

using match::testing::HarnessOptions;
using match::testing::TwoClientHarness;

// What a client's pointer looks like after a frame.
struct PointerState {
  engine::Vec2 mouse;
  bool held = false;
  std::vector<engine::Touch> touches;

  static PointerState Of(const engine::Input& in) { return {in.mousePosition(), in.GetMouseButton(0), in.touches()}; }
  bool operator==(const PointerState& o) const {
    if (mouse.x != o.mouse.x || mouse.y != o.mouse.y || held != o.held || touches.size() != o.touches.size()) return false;
    for (size_t i = 0; i < touches.size(); ++i)
      if (touches[i].position.x != o.touches[i].position.x || touches[i].position.y != o.touches[i].position.y ||
          touches[i].phase != o.touches[i].phase)
        return false;
    return true;
  }
};

class AutoPlayerPair {
 public:
  // `players[i]` empty: client i gets no AutoPlayer.
  explicit AutoPlayerPair(std::optional<AutoPlayerSettings> a, std::optional<AutoPlayerSettings> b,
                   HarnessOptions options = {})
      : h(std::move(options)) {
    const std::optional<AutoPlayerSettings> players[2] = {a, b};
    for (int i = 0; i < 2; ++i)
      if (players[i]) AutoPlayer::Instance(h.rt(i)).Configure(*players[i]);
    for (int i = 0; i < 2; ++i) {
      lastPointer_[i] = PointerState::Of(h.rt(i).input());
      lastOwnTurn_[i] = false;
    }
    h.AfterEveryTick([this] { Watch(); });
  }

  AutoPlayer& player(int i) { return AutoPlayer::Instance(h.rt(i)); }

  // Every fix client i applied, as TowerLine wrote it then.
  const std::vector<std::string>& towers(int i) const { return towers_[i]; }
  // Frames in which client i's pointer changed although it was not its turn.
  int inputOutsideTurn(int i) const { return outside_[i]; }
  int inputFrames(int i) const { return inputFrames_[i]; }

  bool BothEnded() {
    auto* a = h.FindGen(0);
    auto* b = h.FindGen(1);
    return a && b && a->isGameEnded && b->isGameEnded;
  }

  TwoClientHarness h;

 private:
  void Watch() {
    for (int i = 0; i < 2; ++i) {
      match::AnimalGenerator* g = h.FindGen(i);
      const PointerState now = PointerState::Of(h.rt(i).input());
      if (!(now == lastPointer_[i])) {
        ++inputFrames_[i];
        // The player's input of this frame was fed at its start, from last frame's state.
        if (!lastOwnTurn_[i]) ++outside_[i];
      }
      lastPointer_[i] = now;
      lastOwnTurn_[i] = g && !g->isGameEnded && g->myTurn() && g->OwnTopAnimal();
      if (g && g->appliedFixCount() != static_cast<int>(towers_[i].size())) towers_[i].push_back(TowerLine(*g));
    }
  }

  PointerState lastPointer_[2];
  bool lastOwnTurn_[2] = {false, false};
  int outside_[2] = {0, 0};
  int inputFrames_[2] = {0, 0};
  std::vector<std::string> towers_[2];
};

}  // namespace zt::headless::testing
