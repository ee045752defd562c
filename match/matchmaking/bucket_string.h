// The matchmaking bucket: the version string a client connects with, so that only players
// of the same mode and rating band (or the same friend keyword) meet. Rated bands widen as
// searches fail; the coin-flip bands draw again at every connection.
#pragma once

#include <string>
#include <string_view>

#include "core/config/game_mode.h"
#include "platform/stores/stores.h"

namespace zt::engine {
class Random;
class Runtime;
}

namespace zt::match {

inline constexpr std::string_view kRatedBucketBase = "ZipTumble10_Season7";
inline constexpr std::string_view kEventBucketPrefix = "Event_";
inline constexpr std::string_view kFriendBucketSeason = "season7room";
inline constexpr std::string_view kEventFriendSuffix = "event";

// `reconnectcount` is the number of searches abandoned while waiting alone.
std::string RatedBucket(int rating, int reconnectcount, engine::Random& random);
std::string EventBucket(int rating, std::string_view eventID, engine::Random& random);
// The rating plays no part: exactly the players who typed the same keyword meet, and an
// event friend room never meets a normal one.
std::string FriendBucket(std::string_view prefix, std::string_view roomword, bool isEventFriendBattle);

struct MatchmakingInputs {
  const platform::Stores& stores;
  core::GameModeType gameMode = core::GameModeType::Rate;
  std::string eventID;               // QZMrxConfig.eventID
  bool isEventFriendBattle = false;  // QZMrxConfig.isEventFriendBattle
  int reconnectcount = 0;
};

// This device's inputs: its stores and the mode, event and friend flag of QZMrxConfig.
MatchmakingInputs MatchmakingInputsOf(engine::Runtime& runtime, int reconnectcount);

// The bucket of the mode: the season-7 rating for rated matches, the event's rating for
// event matches, "FriendRoomConnectPrefix" and "roomword" for friend matches.
std::string BucketString(const MatchmakingInputs& inputs, engine::Random& random);

}  // namespace zt::match
