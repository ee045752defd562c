/*
 * Loads or creates the server key, and makes identifiers, tokens and their hashes with libsodium.
 * LoadOrCreate has to come first, because it initializes the library the other functions call.
 * Custom identifiers are hashed with the key and tokens without it; both hashes are raw 32-byte
 * strings, not text.
 */
#include "server/backend/backend_secrets.h"

#include <fcntl.h>
#include <cerrno>
#include <sodium.h>
#include <unistd.h>

#include "engine/log.h"

namespace zt::server {

namespace {

// The high four bits of a byte come first: 175 becomes "af", or "AF" with `upper`.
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

// read may return fewer bytes than asked, hence the loop. The extra read must meet the end of the
// file, so 31 or 33 bytes both fail as a 32-byte key.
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
  // fsync makes the key durable before an account is hashed with it; if the key were lost, no
  // stored identifier hash could be matched again.
  const bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(fd) == 0;
  close(fd);
  if (!written) {
    log.Error("backend: cannot write " + keyFile.string());
    // A partial file left behind would be refused as a key of the wrong size on the next start.
    unlink(keyFile.c_str());
    return std::nullopt;
  }
  log.Info("backend: new server key in " + keyFile.string());
  return BackendSecrets(key);
}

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

std::optional<std::string> BackendSecrets::HashToken(std::string_view token) {
  // Has to accept exactly what NewToken makes, so an upper-case digit is refused. The hash covers
  // the hex text, not the bytes it encodes.
  if (token.size() != kTokenBytes * 2) return std::nullopt;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  // The token is 256 random bits: an unkeyed hash is enough to make the stored form useless.
  uint8_t out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const uint8_t*>(token.data()), token.size(), nullptr, 0);
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

// Eight random bytes do not rule out a repeat, so the login draws again when the store reports the
// identifier as taken.
std::string BackendSecrets::NewPlayerId() {
  uint8_t bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes, true);
}

}  // namespace zt::server
