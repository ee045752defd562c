#include "platform/stores/sqlite/obscured_key_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/log.h"

namespace zt::platform::obscured {

namespace fs = std::filesystem;

namespace {

constexpr unsigned char kIndexedMark = 1;

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Reads the key file: the key, or empty with `missing` (absent) or `unreadable` (could not
// be opened) telling why.
std::optional<KeyFile> ReadKeyFile(const fs::path& file, bool& missing, bool& unreadable) {
  missing = false;
  unreadable = false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT;
    unreadable = !missing;
    return std::nullopt;
  }
  std::array<unsigned char, kKeySize + 2> buf{};
  size_t got = 0;
  while (got < buf.size()) {
    const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  const bool plain = got == kKeySize;
  const bool marked = got == kKeySize + 1 && buf[kKeySize] == kIndexedMark;
  if (!plain && !marked) return std::nullopt;
  KeyFile out;
  std::memcpy(out.key.data(), buf.data(), kKeySize);
  out.indexed = marked;
  sodium_memzero(buf.data(), buf.size());
  return out;
}

fs::path TempBeside(const fs::path& file) { return file.string() + ".tmp" + std::to_string(randombytes_random()); }

// Writes `size` bytes to a fresh temporary file beside `file`, synced; empty on failure.
std::optional<fs::path> WriteTemp(const fs::path& file, const unsigned char* data, size_t size) {
  const fs::path tmp = TempBeside(file);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  const bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  ::close(fd);
  if (written) return tmp;
  ::unlink(tmp.c_str());
  return std::nullopt;
}

// Writes a fresh key next to `file` and links it into place, so two processes opening a new
// profile at once agree on one key and nobody ever reads a half-written file.
bool CreateKeyFile(const fs::path& file, Key& key) {
  randombytes_buf(key.data(), key.size());
  const auto tmp = WriteTemp(file, key.data(), key.size());
  if (!tmp) return false;
  const bool linked = ::link(tmp->c_str(), file.c_str()) == 0;
  ::unlink(tmp->c_str());
  if (linked) SyncDirectory(file.parent_path());
  return linked;
}

}  // namespace

std::optional<KeyFile> LoadOrCreateKeyFile(const fs::path& file, engine::Log& log) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool missing = false, unreadable = false;
    if (auto key = ReadKeyFile(file, missing, unreadable)) return key;
    if (unreadable) {
      log.Error("obscured: cannot open " + file.string() + " (" + std::strerror(errno) + "); the store reads as empty");
      return std::nullopt;
    }
    if (!missing) {
      std::error_code ec;
      if (!fs::exists(file, ec)) continue;  // removed meanwhile
      log.Warning("obscured: " + file.string() + " is not a key; replaced, earlier values read as defaults");
      fs::rename(file, fs::path(file.string() + ".corrupt"), ec);
      if (ec) break;
    }
    KeyFile created;
    if (CreateKeyFile(file, created.key)) return created;
    // Another process may have linked its key first: read that one on the next round.
  }
  log.Error("obscured: no key at " + file.string() + "; the store reads as empty");
  return std::nullopt;
}

bool MarkIndexed(const fs::path& file, const Key& key) {
  std::array<unsigned char, kKeySize + 1> marked{};
  std::memcpy(marked.data(), key.data(), kKeySize);
  marked[kKeySize] = kIndexedMark;
  const auto tmp = WriteTemp(file, marked.data(), marked.size());
  sodium_memzero(marked.data(), marked.size());
  if (!tmp) return false;
  if (::rename(tmp->c_str(), file.c_str()) != 0) {
    ::unlink(tmp->c_str());
    return false;
  }
  SyncDirectory(file.parent_path());
  return true;
}

}  // namespace zt::platform::obscured
