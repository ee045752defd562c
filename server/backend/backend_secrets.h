// The backend's secrets: the server key kept in the data directory, the keyed hash under
// which a custom identifier is stored and found, and random session tokens stored only as
// their hash, so a copy of the database gives neither logins nor sessions.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zt::engine {
class Log;
}

namespace zt::server {

class BackendSecrets {
 public:
  static constexpr size_t kKeyBytes = 32;
  static constexpr size_t kTokenBytes = 32;

  // Reads the key file, creating it (mode 0600) with a random key when it is missing; none,
  // with a log line, when it cannot be read or written or has the wrong size.
  static std::optional<BackendSecrets> LoadOrCreate(const std::filesystem::path& keyFile, engine::Log& log);
  explicit BackendSecrets(const std::array<uint8_t, kKeyBytes>& key) : key_(key) {}

  // A fingerprint of the key that the database keeps, so a start with another key is caught
  // before any account becomes unreachable.
  std::string KeyCheck() const;

  // Keyed BLAKE2b of a custom identifier: the same identifier always finds its account.
  std::string HashCustomId(std::string_view customId) const;
  // A new session token as 64 lower-case hex characters.
  static std::string NewToken();
  // The stored form of a token; none when it is not a well-formed token.
  static std::optional<std::string> HashToken(std::string_view token);
  // A new player identifier: 16 upper-case hex characters.
  static std::string NewPlayerId();

  // `plain` encrypted and authenticated under a key derived from the server key, bound to
  // `context` (the row it is kept in), so a copy of the database alone does not give it and
  // a sealed value moved to another row does not open.
  std::string Seal(std::string_view plain, std::string_view context) const;
  // The plain text, or none when `sealed` was not sealed under this key and context.
  std::optional<std::string> Unseal(std::string_view sealed, std::string_view context) const;

 private:
  std::array<uint8_t, kKeyBytes> key_;
};

}  // namespace zt::server
