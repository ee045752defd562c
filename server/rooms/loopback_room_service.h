// The room service's logic lives in rooms/, below the executables that share it.
#pragma once

#include "rooms/loopback_room_service.h"
