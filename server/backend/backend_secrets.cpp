/*
 * Turns one 32-byte server key into keyed hashes and sealed text, and makes random tokens and
 * player identifiers that need no key. LoadOrCreate reads the key from its file or makes it, and
 * the const methods then work from the copy held in the object. It also starts libsodium, so it
 * belongs before the other calls. What goes to the store is a hash or sealed bytes, while the
 * plain token goes back to the caller.
 */
#include "server/backend/backend_secrets.h"

#include <fcntl.h>
#include <cerrno>
#include <sodium.h>
#include <unistd.h>

#include "engine/log.h"

namespace zt::server {

namespace {

// The high four bits come first, so the byte 0x3a gives "3a", or "3A" with `upper`. The result is
// twice as long as the input.
std::string Hex(const uint8_t* bytes, size_t n, bool upper) {
  static constexpr char kLower[] = "0123456789abcdef";
  static constexpr char kUpper[] = "0123456789ABCDEF";
  const char* digits = upper ? kUpper : kLower;
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

// A read may return fewer bytes than asked, so the loop goes on until n are there. Too short a
// file fails in the loop, and one byte too many fails at the last read: for n = 32, both 31 and 33
// bytes are refused.
bool ReadAll(int fd, uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = read(fd, out + got, n - got);
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  uint8_t extra = 0;
  return read(fd, &extra, 1) == 0;  // exactly n bytes
}

}  // namespace

std::optional<BackendSecrets> BackendSecrets::LoadOrCreate(const std::filesystem::path& keyFile, engine::Log& log) {
  // sodium_init returns 1 when the library is already running, so just a negative result is a
  // failure and a repeated call does no harm.
  if (sodium_init() < 0) {
    log.Error("backend: libsodium cannot start");
    return std::nullopt;
  }
  std::array<uint8_t, kKeyBytes> key{};
  int fd = open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    const bool ok = ReadAll(fd, key.data(), key.size());
    close(fd);
    if (!ok) {
      log.Error("backend: " + keyFile.string() + " is not a " + std::to_string(kKeyBytes) + "-byte key");
      return std::nullopt;
    }
    return BackendSecrets(key);
  }
  // O_EXCL: two servers starting on one directory never write two different keys.
  randombytes_buf(key.data(), key.size());
  fd = open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return LoadOrCreate(keyFile, log);
    log.Error("backend: cannot create " + keyFile.string());
    return std::nullopt;
  }
  // A short write counts as a failure. The fsync comes before the key is used, so that no account
  // is stored under a key that a power cut could still lose.
  const bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(fd) == 0;
  close(fd);
  if (!written) {
    log.Error("backend: cannot write " + keyFile.string());
    // A partial file left here would be refused as a key of the wrong size at the next start.
    unlink(keyFile.c_str());
    return std::nullopt;
  }
  log.Info("backend: new server key in " + keyFile.string());
  return BackendSecrets(key);
}

// Hashes a fixed phrase under the key to 16 bytes, 32 hex characters. Changing the phrase or the
// length changes the fingerprint, and a database with accounts would then be refused at start.
std::string BackendSecrets::KeyCheck() const {
  constexpr std::string_view kPurpose = "ziptumble backend key check";
  uint8_t out[16];
  crypto_generichash(out, sizeof out, reinterpret_cast<const uint8_t*>(kPurpose.data()), kPurpose.size(), key_.data(),
                     key_.size());
  return Hex(out, sizeof out, false);
}

// Gives 32 raw bytes, not hex. A changed key or output size would leave the stored accounts
// unfindable.
std::string BackendSecrets::HashCustomId(std::string_view customId) const {
  uint8_t out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const uint8_t*>(customId.data()), customId.size(),
                     key_.data(), key_.size());
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

std::string BackendSecrets::NewToken() {
  uint8_t bytes[kTokenBytes];
  randombytes_buf(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes, false);
}

// The hash covers the token's text, not the bytes it spells, so upper-case digits would give
// another hash; they are refused here instead.
std::optional<std::string> BackendSecrets::HashToken(std::string_view token) {
  if (token.size() != kTokenBytes * 2) return std::nullopt;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  // The token is 256 random bits: an unkeyed hash is enough to make the stored form useless.
  uint8_t out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const uint8_t*>(token.data()), token.size(), nullptr, 0);
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

namespace {

// First byte of a sealed value. Unseal refuses a different one, so a new layout needs a new
// number.
constexpr uint8_t kSealVersion = 1;
// The subkey's purpose: the server key itself only ever feeds key derivation.
constexpr char kSealContext[crypto_kdf_CONTEXTBYTES + 1] = "ztbackup";

}  // namespace

// The result is version, nonce, then ciphertext with its tag: 10 bytes of text give 1 + 24 + 10 +
// 16 = 51. The nonce is random, so sealing the same text twice gives different bytes. The context
// is authenticated but not stored; Unseal needs the same one again.
std::string BackendSecrets::Seal(std::string_view plain, std::string_view context) const {
  uint8_t key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
  crypto_kdf_derive_from_key(key, sizeof key, 1, kSealContext, key_.data());
  std::string out(1 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                      crypto_aead_xchacha20poly1305_ietf_ABYTES,
                  '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  bytes[0] = kSealVersion;
  uint8_t* nonce = bytes + 1;
  randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length,
                                             reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
                                             reinterpret_cast<const uint8_t*>(context.data()), context.size(), nullptr,
                                             nonce, key);
  // sodium_memzero is used because a plain memset on a dying buffer may be optimised away.
  sodium_memzero(key, sizeof key);
  out.resize(1 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + length);
  return out;
}

std::optional<std::string> BackendSecrets::Unseal(std::string_view sealed, std::string_view context) const {
  constexpr size_t kOverhead = 1 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
  // The size test comes first: it makes sealed[0] valid and keeps the subtractions below from
  // wrapping. The shortest accepted value is 41 bytes, which is an empty text.
  if (sealed.size() < kOverhead || static_cast<uint8_t>(sealed[0]) != kSealVersion) return std::nullopt;
  uint8_t key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
  crypto_kdf_derive_from_key(key, sizeof key, 1, kSealContext, key_.data());
  const auto* nonce = reinterpret_cast<const uint8_t*>(sealed.data()) + 1;
  const uint8_t* cipher = nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  const size_t cipherLength = sealed.size() - 1 - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  std::string plain(cipherLength - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long length = 0;
  const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
      reinterpret_cast<uint8_t*>(plain.data()), &length, nullptr, cipher, cipherLength,
      reinterpret_cast<const uint8_t*>(context.data()), context.size(), nonce, key);
  sodium_memzero(key, sizeof key);
  // A wrong key, another context and altered bytes all end here, and the buffer is dropped.
  if (rc != 0) return std::nullopt;
  plain.resize(length);
  return plain;
}

// Nothing here checks that the identifier is unused; Login draws again when the store reports it
// as taken.
std::string BackendSecrets::NewPlayerId() {
  uint8_t bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes, true);
}

}  // namespace zt::server
