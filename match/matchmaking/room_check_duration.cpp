/*
 * Computes how long a client waits alone before it searches again. Friend rooms draw a random
 * whole number of seconds, while rated matches read the stored duration and raise it to the lower
 * limit if needed.
 */
#include "match/matchmaking/room_check_duration.h"

#include <algorithm>

#include "core/keys/key_index.h"
#include "engine/random.h"

namespace zt::match {

namespace {

// Tenths of a second drawn, then cut to whole seconds: [first, last) / 10.
float WholeSecondsFromTenths(engine::Random& random, int firstTenths, int endTenths) {
  // The integer division comes before the cast: 70 to 99 gives 7, 8 or 9, each from ten draws, and
  // never 10.
  return static_cast<float>(random.Range(firstTenths, endTenths) / 10);
}

}  // namespace

float FirstFriendRoomCheckDuration(engine::Random& random) { return WholeSecondsFromTenths(random, 70, 100); }

float NextFriendRoomCheckDuration(engine::Random& random) { return WholeSecondsFromTenths(random, 50, 80); }

float RateModeRoomCheckDuration(const platform::Stores& stores) {
  return std::max(kShortestRateModeRoomCheckDuration, core::keys::Read(stores, core::keys::MatchingWaitDuration));
}

}  // namespace zt::match
