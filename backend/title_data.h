// Applies the backend's title data to this device: the server switches and tuning values go
// into QZMrxConfig or the stores, key by key in a fixed order. A key that is absent or whose
// text does not parse leaves its target as it was and costs a log line; later keys still apply.
#pragma once

#include <map>
#include <string>

namespace zt::engine {
class Runtime;
}

namespace zt::backend {

using TitleData = std::map<std::string, std::string>;

// Every key the login reads. The obscured store is saved afterwards. Answers whether this
// data puts the device inside the event period: false when it has no "EventEndDateDinosaur",
// whatever an earlier load stored.
bool ApplyTitleData(engine::Runtime& runtime, const TitleData& data);
// The few keys the game scene refreshes before a match.
void ApplyGameSceneTitleData(engine::Runtime& runtime, const TitleData& data);

}  // namespace zt::backend
