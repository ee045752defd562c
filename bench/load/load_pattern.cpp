/*
 * Turns the pattern options into a timetable and into the messages due at each entry of it.
 * StepTimes gives the offsets within one turn and Step builds the messages for the same index, so
 * both must lay out hang, moves, drop, snapshots and fix in the same order and number. Neither
 * keeps state: the caller owns the turn, the step and the sequence counter and passes them in.
 * SequenceOf and SenderOf read back from a received message what the latency measurement needs.
 */
#include "bench/load/load_pattern.h"

#include <cmath>
#include <string>

namespace zt::load {

using wire::RpcArgs;
using wire::RpcTarget;

namespace {

constexpr const char* kTemplate = "animal12";
// Floats carry integers exactly up to 2^24.
constexpr uint32_t kSeqMask = (1u << 24) - 1;

enum Kind : int { kHang, kMove, kDrop, kSnapshot, kFix };

// The number goes last because SequenceOf looks there. The counter itself runs on and the mask
// wraps what is sent: 16777215 is followed by 0.
wire::Message Call(RpcTarget target, int32_t actor, const char* method, RpcArgs args, uint32_t& seq) {
  args.emplace_back(static_cast<int32_t>(seq++ & kSeqMask));
  return wire::Rpc{target, actor, method, std::move(args)};
}

// For one actor the id depends on the turn alone, so the move and drop steps name the object that
// the hang step created.
wire::MirroredId HangingId(int32_t actor, uint32_t turn) { return wire::MakeMirroredId(actor, turn + 1); }

}  // namespace

std::vector<double> TurnScript::StepTimes() const {
  std::vector<double> t;
  if (o_.uniformRate > 0.0) {
    t.push_back(0.0);
    return t;
  }
  t.push_back(o_.hangSeconds);
  const int moves = static_cast<int>(std::lround(o_.dragSeconds * o_.movesPerSecond));
  for (int i = 0; i < moves; ++i) t.push_back(o_.dragStartSeconds + static_cast<double>(i) / o_.movesPerSecond);
  t.push_back(o_.dropSeconds);
  for (int i = 0; i < o_.snapshotsPerTurn; ++i)
    t.push_back(o_.dropSeconds + o_.snapshotDelay + o_.snapshotPeriod * static_cast<double>(i));
  // The fix comes one period after the last snapshot: with the defaults at 2.8 + 0.8 + 0.6 * 4 =
  // 6.0 s, after snapshots at 3.6, 4.2, 4.8 and 5.4 s.
  t.push_back(o_.dropSeconds + o_.snapshotDelay + o_.snapshotPeriod * static_cast<double>(o_.snapshotsPerTurn));
  return t;
}

std::vector<Outgoing> TurnScript::Step(size_t step, int32_t actor, uint32_t turn, int placed, uint32_t& seq) const {
  std::vector<Outgoing> out;
  if (o_.uniformRate > 0.0) {
    out.push_back({Call(RpcTarget::Others, actor, "EmoteSendButtonAction", {int32_t{1}, int32_t{3}, int32_t{0}}, seq)});
    return out;
  }
  // Must round as StepTimes does, or a step would send another kind of message than its time was
  // meant for.
  const size_t moves = static_cast<size_t>(std::lround(o_.dragSeconds * o_.movesPerSecond));
  const size_t snapshotsFrom = 2 + moves;
  // With the defaults moves is 90: step 0 hangs, 1 to 90 move, 91 drops, 92 to 95 are snapshots
  // and 96 is the fix.
  const int kind = step == 0                         ? kHang
                   : step <= moves                   ? kMove
                   : step == moves + 1               ? kDrop
                   : step < snapshotsFrom + static_cast<size_t>(o_.snapshotsPerTurn) ? kSnapshot
                                                                                       : kFix;
  const wire::MirroredId id = HangingId(actor, turn);
  const float hangY = 1.5f + 0.6f * static_cast<float>(placed);
  const int animals = placed + 1;
  switch (kind) {
    case kHang: {
      wire::MirroredObject object;
      object.id = id;
      object.ownerActor = actor;
      object.templateName = kTemplate;
      object.position = {0.0f, hangY};
      // Carries no number, so SequenceOf gives -1 for it and its delivery is not timed.
      out.push_back({wire::MirrorCreate{object}});
      out.push_back({Call(RpcTarget::Others, actor, "DoCheckCameraPos", {}, seq)});
      out.push_back({Call(RpcTarget::All, actor, "RenewAnimalNameText2", {std::string(kTemplate), int32_t{0}}, seq), true});
      out.push_back({Call(RpcTarget::Others, actor, "checkTurnLabel", {false}, seq)});
      break;
    }
    case kMove: {
      const float x = -2.0f + 0.03f * static_cast<float>(step);
      out.push_back({wire::MirrorMove{id, {x, static_cast<float>(seq++ & kSeqMask)}, 45.0f}});
      break;
    }
    case kDrop:
      out.push_back({Call(RpcTarget::All, actor, "CreateAnimal2",
                          {wire::Vec3{0.4f, hangY, 0.0f}, wire::Quaternion{0.0f, 0.0f, 0.38268f, 0.92388f},
                           int32_t{12}},
                          seq),
                     true});
      out.push_back({wire::MirrorDestroy{id}});
      break;
    case kSnapshot:
    case kFix: {
      // The arrays hold one entry per animal, so these messages grow with the pile, from 1 entry
      // at placed 0 to 30 at placed 29.
      std::vector<int32_t> index;
      std::vector<float> x, y, rotation, angular;
      std::vector<engine::Vec2> velocity;
      for (int i = 0; i < animals; ++i) {
        index.push_back(i);
        x.push_back(0.13f * static_cast<float>(i % 7) - 0.4f);
        y.push_back(0.8f + 0.6f * static_cast<float>(i));
        rotation.push_back(12.5f * static_cast<float>(i % 29));
        velocity.push_back({0.01f, -0.02f * static_cast<float>(i % 5)});
        angular.push_back(1.5f);
      }
      if (kind == kSnapshot)
        out.push_back({Call(RpcTarget::All, actor, "ReceiveAnimalPosAndVeloOthers",
                            {index, x, y, rotation, velocity, angular}, seq),
                       true});
      else
        out.push_back({Call(RpcTarget::All, actor, "FixAnimalPositions", {index, x, y, rotation}, seq), true});
      break;
    }
  }
  return out;
}

int64_t SequenceOf(const wire::Message& message) {
  if (const auto* rpc = std::get_if<wire::Rpc>(&message)) {
    if (rpc->args.empty()) return -1;
    const auto* seq = std::get_if<int32_t>(&rpc->args.back());
    return seq ? *seq : -1;
  }
  if (const auto* move = std::get_if<wire::MirrorMove>(&message)) return static_cast<int64_t>(move->position.y);
  return -1;
}

int32_t SenderOf(const wire::Message& message) {
  if (const auto* rpc = std::get_if<wire::Rpc>(&message)) return rpc->sender;
  if (const auto* move = std::get_if<wire::MirrorMove>(&message)) return wire::MirroredIdOwner(move->id);
  return 0;
}

}  // namespace zt::load
