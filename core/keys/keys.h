// One typed constant per fixed key, named after the stored key (grep the name, find the
// constant), made from the one list in core/keys/key_list.def. Keychain entries live in
// keys::keychain, since "ban" and "usernameban" also name obscured values.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/keys/key_types.h"

namespace zt::core::keys {

inline constexpr int kNoBadge = -1;  // an empty favourite slot

#define ZT_KEY(store, type, name, def) inline constexpr Key<StoreKind::store, type> name{#name, def};
#define ZT_KEY_CALLER_DEFAULT(store, type, name) inline constexpr KeyWithoutDefault<StoreKind::store, type> name{#name};
#define ZT_LIST_KEY(element, name) inline constexpr SaveFileKey<element> name{#name};
#include "core/keys/key_list.def"

// The same stored key read with the backup's default: a device that never chose backs up 0.
inline constexpr PrefKey<int> RotateModeSelectForBackup{RotateModeSelect.name, 0};

namespace keychain {
#define ZT_KEYCHAIN_KEY(name) inline constexpr KeychainKey name{#name};
#include "core/keys/key_list.def"
}  // namespace keychain

}  // namespace zt::core::keys
