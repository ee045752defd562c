// The obscured store's key file: the 32-byte key the values are sealed with, and one more
// byte once the store keeps an index of its values. That byte is how a store that lost its
// index (the table or the whole database deleted) tells tampering from a profile written
// before there was an index, which is adopted instead.
#pragma once

#include <array>
#include <filesystem>
#include <optional>

namespace zt::engine {
class Log;
}

namespace zt::platform::obscured {

inline constexpr size_t kKeySize = 32;
using Key = std::array<unsigned char, kKeySize>;

struct KeyFile {
  Key key{};
  bool indexed = false;  // the store has kept an index under this key
};

// Reads the key file, creating a fresh key (not yet indexed) when there is none. A file that
// is not a key is moved aside to FILE.corrupt and replaced. Empty (and a log line) when no
// key can be had; a file that exists but cannot be opened is never replaced, so a passing
// error never costs the player a good key.
std::optional<KeyFile> LoadOrCreateKeyFile(const std::filesystem::path& file, engine::Log& log);

// Rewrites the key file (atomically: a temporary file renamed over it) to say that the store
// keeps an index. False when the file cannot be rewritten.
bool MarkIndexed(const std::filesystem::path& file, const Key& key);

}  // namespace zt::platform::obscured
