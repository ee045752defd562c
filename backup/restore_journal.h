// A restore as one unit across the four stores, which share no transaction: the checked
// payload is first kept in the keychain (which neither the wipe nor an uninstall removes),
// then the device is wiped and the payload applied, and only then the keychain copy goes.
// A restore cut short (the app killed, the battery flat) is finished at the next start, so
// a device is never left half wiped or half restored.
#pragma once

#include <string>
#include <string_view>

#include "platform/stores/stores.h"

namespace zt::engine {
class Log;
}

namespace zt::backup {

// What deleting the local data removes: both preference stores, the save file and the two
// identity entries of the keychain.
void EraseDeviceData(platform::Stores& stores);

// Checks `payload` first: a payload that does not pass changes nothing and returns false
// with `why`. Otherwise wipes the device, applies it and returns true.
bool RestoreGameData(platform::Stores& stores, std::string_view payload, std::string& why);

// Finishes a restore an earlier run began; true when there was one. A kept payload that no
// longer passes (it cannot have been kept so) is dropped with a log line.
bool FinishInterruptedRestore(platform::Stores& stores, engine::Log& log);

}  // namespace zt::backup
