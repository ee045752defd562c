// What both link handlers do with a partner-tournament link's values: they become the
// configuration's partner values and the keyword of the room to enter.
#pragma once

#include "title/links/friend_link.h"

namespace zt::engine {
class Runtime;
}

namespace zt::title {

// False (with a log line) when the link has no room, or a room the room service could not
// search with; nothing is stored then.
bool TakePartnerValues(engine::Runtime& runtime, const PartnerLink& link);

// The log line for a link that is not read any further.
void LogRefusedLink(engine::Runtime& runtime, const RefusedLink& refused);

}  // namespace zt::title
