// Who lost when an animal falls into the water. Each client decides only its own defeat: a
// fall on the copy of the client that dropped last is its loss, reported to the other; a fall
// seen by the other client stops the animal and waits up to 12 s for the dropper's verdict
// (its loss report, or its fix, which says the fall did not happen there).
#pragma once

#include <cstdint>

#include "match/controller/match_host.h"

namespace zt::engine {
class GameObject;
class Runtime;
}  // namespace zt::engine

namespace zt::match {

class FallVerdict {
 public:
  class Host : public MatchHost {
   public:
    virtual bool MatchStarted() const = 0;
    virtual bool myTurn() const = 0;
    virtual int32_t Score() const = 0;
    // The loss report to the other client, sent one frame later.
    virtual void SendMyGameFailToOpponent() = 0;
    virtual void GameOverAction(bool win, bool recordResult) = 0;
  };

  explicit FallVerdict(Host& host) : host_(host) {}
  void Attach(engine::Runtime& rt) { rt_ = &rt; }

  bool waitingOpponentGameoverOrFixAction = false;
  static constexpr float kVerdictWaitSeconds = 12.0f;

  // A placed animal fell into the water on this copy.
  void OnAnimalFell(engine::GameObject& animal);
  // Starts the verdict wait for the pile of `score_t` placements, unless one runs.
  void WaitingOpponentGameoverOrFixAction(int32_t score_t);
  // The dropper's fix or a new turn: the fall seen here did not count.
  void ClearVerdictWait() { waitingOpponentGameoverOrFixAction = false; }
  // The dropper's loss report.
  void ReceiveOpponentFail();

 private:
  Host& host_;
  engine::Runtime* rt_ = nullptr;
  uint64_t verdictGeneration_ = 0;
};

}  // namespace zt::match
