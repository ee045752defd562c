#include "platform/stores/sqlite/sqlite_obscured_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/log.h"

namespace zt::platform {

namespace fs = std::filesystem;

namespace {

using Key = std::array<unsigned char, SqliteObscuredStore::kKeySize>;
using Bytes = std::vector<unsigned char>;

constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(SqliteObscuredStore::kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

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
// be opened: a transient error must never cost the player a good key) telling why.
std::optional<Key> ReadKeyFile(const fs::path& file, bool& missing, bool& unreadable) {
  missing = false;
  unreadable = false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT;
    unreadable = !missing;
    return std::nullopt;
  }
  Key key{};
  unsigned char extra = 0;
  const ssize_t n = ::read(fd, key.data(), key.size());
  const ssize_t more = ::read(fd, &extra, 1);
  ::close(fd);
  if (n != static_cast<ssize_t>(key.size()) || more != 0) return std::nullopt;
  return key;
}

// Writes a fresh key next to `file` and links it into place, so two processes opening a new
// profile at once agree on one key and nobody ever reads a half-written file.
bool CreateKeyFile(const fs::path& file, Key& key) {
  randombytes_buf(key.data(), key.size());
  const fs::path tmp = file.string() + ".tmp" + std::to_string(randombytes_random());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  const bool linked = written && ::link(tmp.c_str(), file.c_str()) == 0;
  ::unlink(tmp.c_str());
  if (linked) SyncDirectory(file.parent_path());
  return linked;
}

std::optional<Key> LoadOrCreateKey(const fs::path& file, engine::Log& log) {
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
    Key key{};
    if (CreateKeyFile(file, key)) return key;
    // Another process may have linked its key first: read that one on the next round.
  }
  log.Error("obscured: no key at " + file.string() + "; the store reads as empty");
  return std::nullopt;
}

// The key name and the type name bind a sealed value to its row.
Bytes AdditionalData(std::string_view key, std::string_view type) {
  Bytes ad;
  const auto n = static_cast<uint32_t>(key.size());
  for (int shift = 0; shift < 32; shift += 8) ad.push_back(static_cast<unsigned char>(n >> shift));
  ad.insert(ad.end(), key.begin(), key.end());
  ad.insert(ad.end(), type.begin(), type.end());
  return ad;
}

template <class U>
void PutLittleEndian(Bytes& out, U v) {
  for (size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

template <class U>
std::optional<U> GetLittleEndian(const Bytes& in) {
  if (in.size() != sizeof(U)) return std::nullopt;
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(in[i]) << (8 * i);
  return v;
}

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

std::optional<StoredValue> Decode(ValueType type, const Bytes& plain) {
  switch (type) {
    case ValueType::Int:
      if (auto v = GetLittleEndian<uint32_t>(plain)) return static_cast<int>(*v);
      break;
    case ValueType::Long:
      if (auto v = GetLittleEndian<uint64_t>(plain)) return static_cast<int64_t>(*v);
      break;
    case ValueType::Float:
      if (auto v = GetLittleEndian<uint32_t>(plain)) return std::bit_cast<float>(*v);
      break;
    case ValueType::Bool:
      if (plain.size() == 1 && plain[0] <= 1) return plain[0] == 1;
      break;
    case ValueType::String:
      return std::string(plain.begin(), plain.end());
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

SqliteObscuredStore::SqliteObscuredStore(const fs::path& databaseFile, const fs::path& keyFile, engine::Log& log)
    : table_("obscured", "obscured", log),
      db_(sqlite::Database::Open(databaseFile, table_.Schema(), sqlite::Durability::Normal, true, log)) {
  if (sodium_init() < 0) {
    log.Error("obscured: libsodium failed to start; the store reads as empty");
    return;
  }
  if (auto key = LoadOrCreateKey(keyFile, log)) {
    key_ = *key;
    haveKey_ = true;
  }
}

SqliteObscuredStore::~SqliteObscuredStore() { sodium_memzero(key_.data(), key_.size()); }

StoredEntry SqliteObscuredStore::Open(const sqlite::Row& row) const {
  StoredEntry entry{row.key, row.type, std::nullopt};
  const auto type = ValueTypeFromName(row.type);
  const auto* sealed = std::get_if<Bytes>(&row.value);
  if (!haveKey_ || !type || !sealed || sealed->size() < kNonceSize + kTagSize) return entry;

  const Bytes ad = AdditionalData(row.key, row.type);
  Bytes plain(sealed->size() - kNonceSize - kTagSize);
  unsigned long long plainSize = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plainSize, nullptr, sealed->data() + kNonceSize,
                                                 sealed->size() - kNonceSize, ad.data(), ad.size(), sealed->data(),
                                                 key_.data()) != 0)
    return entry;
  plain.resize(plainSize);
  entry.value = Decode(*type, plain);
  return entry;
}

std::optional<StoredValue> SqliteObscuredStore::Read(std::string_view key, ValueType type) const {
  auto row = table_.Find(db_.get(), key);
  if (!row) return std::nullopt;
  if (row->type != ValueTypeName(type)) {
    table_.log().Debug("obscured: \"" + std::string(key) + "\" holds " + row->type + ", read as " +
                       std::string(ValueTypeName(type)) + "; the default is used");
    return std::nullopt;
  }
  auto entry = Open(*row);
  if (!entry.value) {
    if (!reported_.emplace(key).second) return std::nullopt;
    table_.log().Warning("obscured: \"" + std::string(key) + "\" fails to authenticate; the default is used");
    return std::nullopt;
  }
  return entry.value;
}

void SqliteObscuredStore::Write(std::string_view key, const StoredValue& value) {
  if (!haveKey_) {
    table_.log().Error("obscured: \"" + std::string(key) + "\" not written: no key");
    return;
  }
  const std::string_view type = ValueTypeName(TypeOf(value));
  const Bytes plain = Encode(value);
  const Bytes ad = AdditionalData(key, type);
  Bytes sealed(kNonceSize + plain.size() + kTagSize);
  randombytes_buf(sealed.data(), kNonceSize);
  unsigned long long sealedSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceSize, &sealedSize, plain.data(), plain.size(),
                                             ad.data(), ad.size(), nullptr, sealed.data(), key_.data());
  sealed.resize(kNonceSize + sealedSize);
  if (table_.Put(db_.get(), key, type, sealed)) Forget(key);
}

void SqliteObscuredStore::Forget(std::string_view key) {
  if (auto it = reported_.find(key); it != reported_.end()) reported_.erase(it);
}

int SqliteObscuredStore::GetInt(std::string_view key, int def) const {
  auto v = Read(key, ValueType::Int);
  return v ? std::get<int>(*v) : def;
}

int64_t SqliteObscuredStore::GetLong(std::string_view key, int64_t def) const {
  auto v = Read(key, ValueType::Long);
  return v ? std::get<int64_t>(*v) : def;
}

float SqliteObscuredStore::GetFloat(std::string_view key, float def) const {
  auto v = Read(key, ValueType::Float);
  return v ? std::get<float>(*v) : def;
}

bool SqliteObscuredStore::GetBool(std::string_view key, bool def) const {
  auto v = Read(key, ValueType::Bool);
  return v ? std::get<bool>(*v) : def;
}

std::string SqliteObscuredStore::GetString(std::string_view key, std::string_view def) const {
  auto v = Read(key, ValueType::String);
  return v ? std::get<std::string>(std::move(*v)) : std::string(def);
}

void SqliteObscuredStore::SetInt(std::string_view key, int value) { Write(key, value); }
void SqliteObscuredStore::SetLong(std::string_view key, int64_t value) { Write(key, value); }
void SqliteObscuredStore::SetFloat(std::string_view key, float value) { Write(key, value); }
void SqliteObscuredStore::SetBool(std::string_view key, bool value) { Write(key, value); }
void SqliteObscuredStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

bool SqliteObscuredStore::HasKey(std::string_view key) const { return table_.Has(db_.get(), key); }

void SqliteObscuredStore::DeleteKey(std::string_view key) {
  table_.Delete(db_.get(), key);
  Forget(key);
}

void SqliteObscuredStore::DeleteAll() {
  table_.Clear(db_.get());
  reported_.clear();
}

void SqliteObscuredStore::Save() {
  if (!db_ || !db_->Checkpoint()) table_.log().Error("obscured: save failed; recent writes may not be on disk");
}

std::vector<StoredEntry> SqliteObscuredStore::Entries() const {
  std::vector<StoredEntry> out;
  for (const auto& row : table_.All(db_.get())) out.push_back(Open(row));
  return out;
}

std::optional<StoredEntry> SqliteObscuredStore::Find(std::string_view key) const {
  if (auto row = table_.Find(db_.get(), key)) return Open(*row);
  return std::nullopt;
}

}  // namespace zt::platform
