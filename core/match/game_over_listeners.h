// What a finished match tells the subsystems that sit above the match: the partner service
// (a partner-tournament winner sends the result) and any later listener. Each subsystem adds
// a listener to the runtime once; the match's game-over sequence calls every listener at its
// point in the sequence. A runtime without listeners simply tells nobody.
#pragma once

#include <memory>
#include <vector>

#include "core/config/game_mode.h"
#include "engine/runtime.h"

namespace zt::core {

struct MatchOutcome {
  GameModeType mode = GameModeType::Rate;
  bool win = false;
  int score = 0;        // this client's placements
  bool isGameTV = false;  // a partner-tournament match
};

class GameOverListener {
 public:
  virtual ~GameOverListener() = default;
  // The winner of a partner-tournament match, early in the sequence.
  virtual void PartnerWinnerSendGameResult(const MatchOutcome&) {}
};

class GameOverListeners {
 public:
  void Add(std::shared_ptr<GameOverListener> listener) { listeners_.push_back(std::move(listener)); }
  template <class F>
  void Each(F&& f) const {
    for (const auto& l : listeners_) f(*l);
  }

 private:
  std::vector<std::shared_ptr<GameOverListener>> listeners_;
};

// The runtime's listeners, made on first use.
inline GameOverListeners& GameOverListenersOf(engine::Runtime& runtime) {
  if (auto* l = runtime.services().Get<GameOverListeners>()) return *l;
  return runtime.services().Set(std::make_shared<GameOverListeners>());
}

}  // namespace zt::core
