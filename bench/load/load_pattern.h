// What one room of the load tool sends, turn by turn, as the game's match does: the active
// player hangs its animal (a mirrored object and three remote calls), drags it (a mirrored
// move every frame it moves), drops it, streams motion snapshots every 0.6 s while the pile
// settles, then sends the fix; the other player's turn follows 0.8 s after it.
#pragma once

#include <cstdint>
#include <vector>

#include "wire/room_protocol.h"

namespace zt::load {

struct PatternOptions {
  double hangSeconds = 0.2;      // the hanging step after the turn begins
  double dragStartSeconds = 0.9;  // the drop is enabled 0.7 s after the animal hangs
  double dragSeconds = 1.5;      // how long the player moves the animal
  double movesPerSecond = 60.0;  // a move per frame while it moves
  double dropSeconds = 2.8;      // from the turn start
  double snapshotDelay = 0.8;    // first snapshot after the drop
  double snapshotPeriod = 0.6;
  int snapshotsPerTurn = 4;      // the pile settles in about 2.5 s
  double fixDelay = 0.8;         // the fix is applied 0.8 s after it is sent; the next turn starts then
  int placementsPerMatch = 30;   // the pile grows turn by turn, then a new match starts
  // Instead of the game's turns: every client sends this many small remote calls a second.
  double uniformRate = 0.0;

  double TurnSeconds() const {
    return dropSeconds + snapshotDelay + snapshotPeriod * (snapshotsPerTurn - 1) + snapshotPeriod + fixDelay;
  }
};

// One message to send, with whether the room service sends it back to its sender as well.
struct Outgoing {
  wire::Message message;
  bool toAll = false;
};

// The messages of the active player at one step of its turn. `seq` is stamped into every
// message that can carry it (a trailing argument of a remote call, the y of a move), so that
// the receiver can find when it was sent.
class TurnScript {
 public:
  explicit TurnScript(PatternOptions options) : o_(options) {}

  // The times (seconds from the turn start) at which the active player sends something.
  std::vector<double> StepTimes() const;
  // The messages of step `step`; `placed` is the pile before this turn's drop.
  std::vector<Outgoing> Step(size_t step, int32_t actor, uint32_t turn, int placed, uint32_t& seq) const;
  const PatternOptions& options() const { return o_; }

 private:
  PatternOptions o_;
};

// The sequence number carried by a received message, or -1 when it carries none.
int64_t SequenceOf(const wire::Message& message);
// The actor that sent a relayed message (the server stamps it), or 0.
int32_t SenderOf(const wire::Message& message);

}  // namespace zt::load
