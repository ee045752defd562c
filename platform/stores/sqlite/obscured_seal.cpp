/*
 * Encrypts single values with XChaCha20-Poly1305 and computes the keyed hashes that protect the
 * index. Seal encodes a value and binds it to its epoch, generation, key and type as additional
 * data, which is authenticated but not stored in full; Open must rebuild the same bytes or
 * decryption fails. OpenWithoutIndex reads the layout that has no generation or epoch. The index
 * functions use a subkey derived from the store key: EntryHash covers one entry, Toggle folds it
 * into a digest, and IndexTag seals that digest with the head's fields.
 */
#include "platform/stores/sqlite/obscured_seal.h"

#include <sodium.h>

#include <bit>
#include <cstring>

namespace zt::platform::obscured {

namespace {

constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr size_t kGenerationSize = 8;
// The same Key array goes to the cipher and to the key derivation, so its size has to suit both.
static_assert(kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kKeySize == crypto_kdf_KEYBYTES);

// A length no key name can have: additional data with an index never reads as one without.
constexpr uint32_t kIndexedMarker = 0xffffffffu;
// The subkey number and the context both feed the derivation; changing either gives another index
// key, and tags already stored stop matching.
constexpr uint64_t kIndexSubkey = 1;
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES] = {'z', 't', 'o', 'b', 's', 'c', 'u', 'r'};
// Entry hashes and tags share one key. A different first byte keeps the input of one from ever
// being the input of the other.
constexpr unsigned char kEntryDomain = 'e';
constexpr unsigned char kTagDomain = 't';

// Writes the low byte first whatever the machine's byte order, so 258 as a uint32_t becomes 02 01
// 00 00. These bytes are both stored and hashed, so the order is part of the format.
template <class U>
void PutLittleEndian(Bytes& out, U v) {
  for (size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

template <class U>
std::optional<U> GetLittleEndian(const unsigned char* in, size_t size) {
  if (size != sizeof(U)) return std::nullopt;
  U v = 0;
  // The cast comes before the shift because a plain byte promotes to int, which is too narrow for
  // the upper bytes of a 64-bit value.
  for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(in[i]) << (8 * i);
  return v;
}

// The length in front keeps neighbouring fields apart: "ab" then "c" gives other bytes than "a"
// then "bc".
void PutName(Bytes& out, std::string_view name) {
  PutLittleEndian(out, static_cast<uint32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

// The type is not written into the plaintext; it is bound through the additional data. Floats keep
// their exact bits, and the int -1 is stored as ff ff ff ff.
Bytes Encode(const StoredValue& value) {
  Bytes out;
  switch (TypeOf(value)) {
    case ValueType::Int: PutLittleEndian(out, static_cast<uint32_t>(std::get<int>(value))); break;
    case ValueType::Long: PutLittleEndian(out, static_cast<uint64_t>(std::get<int64_t>(value))); break;
    case ValueType::Float: PutLittleEndian(out, std::bit_cast<uint32_t>(std::get<float>(value))); break;
    case ValueType::Bool: out.push_back(std::get<bool>(value) ? 1 : 0); break;
    case ValueType::String: {
      const auto& s = std::get<std::string>(value);
      out.assign(s.begin(), s.end());
      break;
    }
    default: break;  // lists never reach the obscured store
  }
  return out;
}

// Sizes must match exactly, so four bytes decoded as a Long give nothing rather than a widened
// number.
std::optional<StoredValue> Decode(ValueType type, const Bytes& plain) {
  switch (type) {
    case ValueType::Int:
      if (auto v = GetLittleEndian<uint32_t>(plain.data(), plain.size())) return static_cast<int>(*v);
      break;
    case ValueType::Long:
      if (auto v = GetLittleEndian<uint64_t>(plain.data(), plain.size())) return static_cast<int64_t>(*v);
      break;
    case ValueType::Float:
      if (auto v = GetLittleEndian<uint32_t>(plain.data(), plain.size())) return std::bit_cast<float>(*v);
      break;
    case ValueType::Bool:
      // Any byte other than 0 or 1 is refused, so each bool has one encoding.
      if (plain.size() == 1 && plain[0] <= 1) return plain[0] == 1;
      break;
    case ValueType::String:
      return std::string(plain.begin(), plain.end());
    default:
      break;
  }
  return std::nullopt;
}

// The epoch and generation have fixed sizes and the key carries its length, so the type can come
// last without one. Any change to the order or widths makes existing values fail to open.
Bytes IndexedData(const Binding& b) {
  Bytes ad;
  PutLittleEndian(ad, kIndexedMarker);
  ad.insert(ad.end(), b.epoch.begin(), b.epoch.end());
  PutLittleEndian(ad, static_cast<uint64_t>(b.generation));
  PutName(ad, b.key);
  ad.insert(ad.end(), b.type.begin(), b.type.end());
  return ad;
}

// `box` is nonce followed by ciphertext and tag.
std::optional<StoredValue> OpenBox(const Key& key, const Bytes& ad, ValueType type, const unsigned char* box,
                                   size_t size) {
  // Keeps the unsigned subtraction below from wrapping. The nonce takes 24 bytes and the tag 16,
  // so a box of exactly 40 bytes is valid and holds an empty string.
  if (size < kNonceSize + kTagSize) return std::nullopt;
  Bytes plain(size - kNonceSize - kTagSize);
  unsigned long long plainSize = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plainSize, nullptr, box + kNonceSize,
                                                 size - kNonceSize, ad.data(), ad.size(), box, key.data()) != 0)
    return std::nullopt;
  plain.resize(plainSize);
  auto value = Decode(type, plain);
  sodium_memzero(plain.data(), plain.size());
  return value;
}

}  // namespace

// The result is generation, nonce, ciphertext, tag. A sealed int takes 8 + 24 + 4 + 16 = 52 bytes.
Bytes Seal(const Key& key, const Binding& binding, const StoredValue& value) {
  Bytes plain = Encode(value);
  const Bytes ad = IndexedData(binding);
  Bytes sealed;
  // The generation stays readable without the key, but it is also in the additional data, so
  // altering it here makes Open fail.
  PutLittleEndian(sealed, static_cast<uint64_t>(binding.generation));
  sealed.resize(kGenerationSize + kNonceSize + plain.size() + kTagSize);
  unsigned char* nonce = sealed.data() + kGenerationSize;
  // A fresh random nonce for each call, since this cipher must not reuse one under the same key;
  // sealing the same value twice gives different bytes.
  randombytes_buf(nonce, kNonceSize);
  unsigned long long sealedSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceSize, &sealedSize, plain.data(), plain.size(), ad.data(),
                                             ad.size(), nullptr, nonce, key.data());
  sealed.resize(kGenerationSize + kNonceSize + sealedSize);
  sodium_memzero(plain.data(), plain.size());
  return sealed;
}

// Reads the clear prefix without authenticating it; only Open proves that it belongs to the value.
std::optional<int64_t> SealedGeneration(const Bytes& sealed) {
  if (sealed.size() < kGenerationSize) return std::nullopt;
  if (auto g = GetLittleEndian<uint64_t>(sealed.data(), kGenerationSize)) return static_cast<int64_t>(*g);
  return std::nullopt;
}

std::optional<StoredValue> Open(const Key& key, const Binding& binding, ValueType type, const Bytes& sealed) {
  // Also the length check: fewer than 8 bytes give nullopt, which never equals a generation, so
  // the pointer and size below stay in range.
  if (SealedGeneration(sealed) != binding.generation) return std::nullopt;
  return OpenBox(key, IndexedData(binding), type, sealed.data() + kGenerationSize, sealed.size() - kGenerationSize);
}

// Here the box starts at the first byte, and the additional data is only the length-prefixed name
// and the type name.
std::optional<StoredValue> OpenWithoutIndex(const Key& key, std::string_view name, ValueType type,
                                            const Bytes& sealed) {
  Bytes ad;
  PutName(ad, name);
  const std::string_view typeName = ValueTypeName(type);
  ad.insert(ad.end(), typeName.begin(), typeName.end());
  return OpenBox(key, ad, type, sealed.data(), sealed.size());
}

Epoch FreshEpoch() {
  Epoch epoch{};
  randombytes_buf(epoch.data(), epoch.size());
  return epoch;
}

// Deterministic: the same store key gives the same index key on each run, so stored tags can be
// checked again.
Key IndexKey(const Key& storeKey) {
  Key sub{};
  crypto_kdf_derive_from_key(sub.data(), sub.size(), kIndexSubkey, kKdfContext, storeKey.data());
  return sub;
}

Digest EntryHash(const Key& indexKey, std::string_view name, std::string_view type, int64_t generation) {
  Bytes in{kEntryDomain};
  PutName(in, name);
  PutName(in, type);
  PutLittleEndian(in, static_cast<uint64_t>(generation));
  Digest out{};
  crypto_generichash(out.data(), out.size(), in.data(), in.size(), indexKey.data(), indexKey.size());
  return out;
}

// XOR undoes itself, so the same call adds an entry or removes it: a ^ b ^ a leaves b. The hash
// must be computed from exactly the type and generation used when the entry was added.
void Toggle(Digest& digest, const Digest& entry) {
  for (size_t i = 0; i < digest.size(); ++i) digest[i] ^= entry[i];
}

// The epoch, generation and count are hashed with the digest, so even an empty index, whose digest
// is all zero, has a tag tied to its own head.
Digest IndexTag(const Key& indexKey, const Epoch& epoch, int64_t generation, uint64_t count, const Digest& digest) {
  Bytes in{kTagDomain};
  in.insert(in.end(), epoch.begin(), epoch.end());
  PutLittleEndian(in, static_cast<uint64_t>(generation));
  PutLittleEndian(in, count);
  in.insert(in.end(), digest.begin(), digest.end());
  Digest out{};
  crypto_generichash(out.data(), out.size(), in.data(), in.size(), indexKey.data(), indexKey.size());
  return out;
}

}  // namespace zt::platform::obscured
