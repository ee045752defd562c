/*
 * Looks the service up afresh in each update and skips the poll when there is none.
 */
#include "match/room_service_pump.h"

#include "engine/runtime.h"
#include "platform/room_service.h"

namespace zt::match {

void RoomServicePump::Update() {
  if (platform::RoomService* room = runtime().services().Get<platform::RoomService>()) room->Poll();
}

}  // namespace zt::match
