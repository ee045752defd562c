/*
 * Removes single keys from the in-memory value map and builds a bundle of four new, separately
 * owned stores.
 */
#include "platform/stores/memory/memory_stores.h"

#include <memory>

namespace zt::platform {

// Finds first and erases by iterator, so an absent key is a no-op.
void MemoryValues::Delete(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

Stores MakeMemoryStores() {
  return Stores{std::make_shared<MemoryPreferenceStore>(), std::make_shared<MemoryObscuredStore>(),
                std::make_shared<MemorySaveFileStore>(), std::make_shared<MemoryKeychain>()};
}

}  // namespace zt::platform
