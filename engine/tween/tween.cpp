/*
 * Builds the timeline of a sequence: tweens and callbacks become time-sorted items, and duration
 * and lastAddedAt record where the next Append or Join goes. The builder methods first ask
 * Buildable for the core, so a call on a dead or started sequence changes nothing. An added tween
 * becomes nested, which hands its clock to the sequence.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::engine {
namespace {

void LogError(const detail::TweenCore& seq, const std::string& message) {
  if (auto go = seq.target.lock()) go->runtime().log().Error("TweenSequence on " + go->name() + ": " + message);
}

void InsertSorted(detail::TweenCore& seq, detail::SequenceItem item) {
  // After entries at the same time, so that a Join runs after what it joins.
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.at,
                              [](float at, const detail::SequenceItem& other) { return at < other.at; });
  seq.items.insert(pos, std::move(item));
}

// lastAddedAt moves along with the items, so a Join after a PrependInterval still meets the entry
// added last.
void ShiftAll(detail::TweenCore& seq, float seconds) {
  for (auto& item : seq.items) item.at += seconds;
  seq.lastAddedAt += seconds;
  seq.duration += seconds;
}

}  // namespace

std::shared_ptr<detail::TweenCore> TweenSequence::Buildable(const char* what) const {
  auto seq = Lock();
  // A dead handle is refused silently; a started sequence is logged.
  if (!seq) return nullptr;
  if (seq->started) {
    LogError(*seq, std::string(what) + " refused: the sequence has already started");
    return nullptr;
  }
  return seq;
}

// With 1 s on the timeline, appending a 2 s tween that has a 0.5 s delay gives start 1, item time
// 1.5 and duration 3.5. A following Join starts at 1, where that delay begins.
TweenSequence& TweenSequence::Add(const std::weak_ptr<detail::TweenCore>& weakChild, Place place, float at) {
  auto seq = Buildable("adding a tween");
  auto child = weakChild.lock();
  if (!seq || !child) return *this;
  if (child == seq || child->killed || child->started || child->nested) {
    LogError(*seq, "a tween that runs, was killed or already sits in a sequence cannot be added");
    return *this;
  }
  if (child->endless()) {
    LogError(*seq, "an endless tween inside a sequence runs once");
    child->loops = 1;
  }
  // The manager no longer steps a nested tween and drops it from its list; the item's shared
  // pointer then keeps it alive.
  child->nested = true;
  // The child's own delay becomes its offset on the timeline.
  const float span = child->delay + child->totalDuration();
  const float offset = child->delay;
  child->delay = child->delayLeft = 0.0f;

  float start = 0.0f;
  switch (place) {
    case Place::Append: start = seq->duration; break;
    case Place::Join: start = seq->lastAddedAt; break;
    case Place::Insert: start = std::max(0.0f, at); break;
    case Place::Prepend: ShiftAll(*seq, span); break;
  }
  seq->lastAddedAt = start;
  // A joined or inserted entry may end inside the timeline, which then keeps its length.
  seq->duration = std::max(seq->duration, start + span);
  InsertSorted(*seq, {start + offset, std::move(child), {}, false});
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  // lastAddedAt is left alone, so a Join after the gap still goes to the start of the previous
  // entry.
  if (auto seq = Buildable("AppendInterval")) seq->duration += std::max(0.0f, seconds);
  return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
  if (auto seq = Buildable("PrependInterval")) ShiftAll(*seq, std::max(0.0f, seconds));
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  // Takes no time on the timeline. A tween appended next is sorted behind it, so the callback runs
  // first.
  if (auto seq = Buildable("AppendCallback")) InsertSorted(*seq, {seq->duration, nullptr, std::move(callback), false});
  return *this;
}

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> callback) {
  if (auto seq = Buildable("InsertCallback")) {
    const float t = std::max(0.0f, at);
    // A time past the end lengthens the sequence, so that the callback is reached.
    seq->duration = std::max(seq->duration, t);
    InsertSorted(*seq, {t, nullptr, std::move(callback), false});
  }
  return *this;
}

}  // namespace zt::engine
