// What the creator of a room sets: two seats, open and visible, the strict-mode tuning as
// room properties, and a random room name. The other client reads the properties from the
// room it joins, so both play with the same values.
#pragma once

#include <string>

#include "platform/room_service.h"

namespace zt::core {
class QZCommonAction;
class QZMrxConfig;
}

namespace zt::match {

inline constexpr int kMaxPlayersPerRoom = 2;
inline constexpr int kRoomNameLength = 15;

platform::Properties RoomCustomProperties(const core::QZMrxConfig& config);
platform::RoomOptions BuildRoomOptions(const core::QZMrxConfig& config);
// 15 characters from a fresh clock-seeded generator.
std::string NewRoomName(const core::QZCommonAction& common);

}  // namespace zt::match
