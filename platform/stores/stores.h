// The four local stores of one device, registered together with its runtime.
#pragma once

#include <memory>

#include "platform/stores/keychain.h"
#include "platform/stores/obscured_store.h"
#include "platform/stores/preference_store.h"
#include "platform/stores/save_file_store.h"

namespace zt::platform {

struct Stores {
  std::shared_ptr<PreferenceStore> prefs;
  std::shared_ptr<ObscuredStore> obscured;
  std::shared_ptr<SaveFileStore> saveFile;
  std::shared_ptr<Keychain> keychain;
};

}  // namespace zt::platform
