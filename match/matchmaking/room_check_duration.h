// How long a client waits alone in a room before the search restarts: friend rooms draw a
// whole number of seconds (7 to 9 at first, 5 to 7 after each re-check), rated matches wait
// "MatchingWaitDuration" but never less than 5 s. Event matches never restart.
#pragma once

namespace zt::engine {
class Random;
}

namespace zt::platform {
struct Stores;
}

namespace zt::match {

inline constexpr float kShortestRateModeRoomCheckDuration = 5.0f;

float FirstFriendRoomCheckDuration(engine::Random& random);
float NextFriendRoomCheckDuration(engine::Random& random);
float RateModeRoomCheckDuration(const platform::Stores& stores);

}  // namespace zt::match
