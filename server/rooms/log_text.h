// The room service's logic lives in rooms/, below the executables that share it.
#pragma once

#include "rooms/log_text.h"
