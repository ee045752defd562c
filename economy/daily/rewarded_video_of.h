// The runtime's rewarded-video adapter: the one registered, else the development stand-in
// when the build settings ask for it, else none at all (the desktop); its notifications
// are delivered once a frame.
#pragma once

#include "platform/rewarded_video.h"

namespace zt::engine {
class Runtime;
}

namespace zt::economy {

platform::RewardedVideo& RewardedVideoOf(engine::Runtime& runtime);
// Puts the development stand-in in the runtime (a build setting of development builds).
platform::StandInRewardedVideo& UseRewardedVideoStandIn(engine::Runtime& runtime);

}  // namespace zt::economy
