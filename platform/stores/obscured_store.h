// The tamper-resistant key/value store (int, long, float, bool, string). A value edited,
// deleted or put back outside the game reads as the caller's default (with a log line), or
// as its fail-closed value for the keys named so. Writes go straight through; Save() makes
// everything written so far durable before it returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stores/stored_value.h"

namespace zt::platform {

// A key that fails closed: when its stored value has been tampered with (edited, deleted,
// put back from an older write, retyped) a read of `value`'s type gives `value` instead of
// the caller's default. The store knows no game keys; the game names these when it opens it.
struct FailClosedKey {
  std::string key;
  StoredValue value;
};

struct ObscuredStoreOptions {
  std::vector<FailClosedKey> failClosed;
};

class ObscuredStore {
 public:
  virtual ~ObscuredStore() = default;
  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual int64_t GetLong(std::string_view key, int64_t def = 0) const = 0;
  virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
  virtual bool GetBool(std::string_view key, bool def = false) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view def = "") const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetLong(std::string_view key, int64_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetBool(std::string_view key, bool value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  virtual void Save() = 0;
};

}  // namespace zt::platform
