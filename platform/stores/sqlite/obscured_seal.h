// How the obscured store seals a value, and the keyed hashes of its index. A value is sealed
// with XChaCha20-Poly1305 under the profile's key; its additional data binds it to the key
// name, the type, the index's epoch and the generation of the write that made it, so a value
// moved to another key or type, or put back from an older write, fails to open. The older
// form (key name and type only) is still opened, to adopt values written before the index.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/stores/sqlite/obscured_key_file.h"
#include "platform/stores/stored_value.h"

namespace zt::platform::obscured {

using Bytes = std::vector<unsigned char>;
using Epoch = std::array<unsigned char, 16>;  // random, new with every fresh index
using Digest = std::array<unsigned char, 32>;

// What a sealed value is bound to.
struct Binding {
  const Epoch& epoch;
  int64_t generation;
  std::string_view key;
  std::string_view type;  // the type's name, as in the type column
};

// Sealed form: generation (8 bytes, little-endian), nonce, ciphertext with its tag. The
// generation is readable without the key, so a value from an older write is told apart
// from an edited one; the seal still covers it.
Bytes Seal(const Key& key, const Binding& binding, const StoredValue& value);
std::optional<int64_t> SealedGeneration(const Bytes& sealed);
std::optional<StoredValue> Open(const Key& key, const Binding& binding, ValueType type, const Bytes& sealed);
// The form written before the store kept an index: nonce, ciphertext with its tag.
std::optional<StoredValue> OpenWithoutIndex(const Key& key, std::string_view name, ValueType type,
                                            const Bytes& sealed);

Epoch FreshEpoch();

// The index's own key, derived from the store key, so index hashes and value seals never
// share a key.
Key IndexKey(const Key& storeKey);
// A keyed hash of one index entry. The index digest is the XOR of its entries' hashes, so a
// write updates it in constant time; without the key nobody can compute a digest.
Digest EntryHash(const Key& indexKey, std::string_view name, std::string_view type, int64_t generation);
void Toggle(Digest& digest, const Digest& entry);
// The tag over the whole index: epoch, generation, number of entries and their digest.
Digest IndexTag(const Key& indexKey, const Epoch& epoch, int64_t generation, uint64_t count, const Digest& digest);

}  // namespace zt::platform::obscured
