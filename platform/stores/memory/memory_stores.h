// The four stores in memory, for tests and runtimes that need no disk. They follow the same
// contract as the on-disk ones (typed values, case-sensitive keys, a read creates nothing)
// but nothing survives the process and nothing can be tampered with.
#pragma once

#include <map>
#include <string>

#include "platform/stores/stored_value.h"
#include "platform/stores/stores.h"

namespace zt::platform {

// Typed values by key: a read of another type than stored gives the default.
class MemoryValues {
 public:
  // T is deduced from `def` and must be one of the types StoredValue can hold. Nothing is
  // converted: after an int 3 is stored under a key, reading that key with default 1.5f gives
  // 1.5f, not 3.0f.
  template <class T>
  T Get(std::string_view key, T def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // get_if gives null when the value holds another type, so a mismatch falls through to the
    // default instead of throwing.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return def;
  }
  // Replaces the value together with its type, so a key holds one value at a time and the last
  // write decides which getter finds it.
  void Set(std::string_view key, StoredValue value) { values_.insert_or_assign(std::string(key), std::move(value)); }
  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  void Delete(std::string_view key);
  void Clear() { values_.clear(); }

 private:
  // The transparent std::less<> lets find take a string_view without building a std::string for
  // each lookup.
  std::map<std::string, StoredValue, std::less<>> values_;
};

// Each getter picks the type to look for through the type of its default, so `def` must keep the
// exact stored type on its way to values_.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int def = 0) const override { return values_.Get(key, def); }
  float GetFloat(std::string_view key, float def = 0.0f) const override { return values_.Get(key, def); }
  std::string GetString(std::string_view key, std::string_view def = "") const override {
    // Strings are stored as std::string; passing the string_view itself would deduce a type that
    // the map never holds.
    return values_.Get(key, std::string(def));
  }
  void SetInt(std::string_view key, int value) override { values_.Set(key, value); }
  void SetFloat(std::string_view key, float value) override { values_.Set(key, value); }
  void SetString(std::string_view key, std::string_view value) override { values_.Set(key, std::string(value)); }
  bool HasKey(std::string_view key) const override { return values_.Has(key); }
  void DeleteKey(std::string_view key) override { values_.Delete(key); }
  void DeleteAll() override { values_.Clear(); }

 private:
  MemoryValues values_;
};

// Int and long are separate types here too: a value written by SetLong reads as the default
// through GetInt, even when it would fit.
class MemoryObscuredStore final : public ObscuredStore {
 public:
  int GetInt(std::string_view key, int def = 0) const override { return values_.Get(key, def); }
  int64_t GetLong(std::string_view key, int64_t def = 0) const override { return values_.Get(key, def); }
  float GetFloat(std::string_view key, float def = 0.0f) const override { return values_.Get(key, def); }
  bool GetBool(std::string_view key, bool def = false) const override { return values_.Get(key, def); }
  std::string GetString(std::string_view key, std::string_view def = "") const override {
    return values_.Get(key, std::string(def));
  }
  void SetInt(std::string_view key, int value) override { values_.Set(key, value); }
  void SetLong(std::string_view key, int64_t value) override { values_.Set(key, value); }
  void SetFloat(std::string_view key, float value) override { values_.Set(key, value); }
  void SetBool(std::string_view key, bool value) override { values_.Set(key, value); }
  void SetString(std::string_view key, std::string_view value) override { values_.Set(key, std::string(value)); }
  bool HasKey(std::string_view key) const override { return values_.Has(key); }
  void DeleteKey(std::string_view key) override { values_.Delete(key); }
  // Leaves saveCount_ alone, so the count covers the whole life of the object.
  void DeleteAll() override { values_.Clear(); }
  // Values are readable as soon as they are set; this only counts the call.
  void Save() override { ++saveCount_; }
  int saveCount() const { return saveCount_; }  // tests check that a writer saved

 private:
  MemoryValues values_;
  int saveCount_ = 0;
};

// Both list types share one map, so saving a bool list under a key that held ints replaces them,
// and LoadIntList then returns an empty list.
class MemorySaveFileStore final : public SaveFileStore {
 public:
  bool KeyExists(std::string_view key) const override { return values_.Has(key); }
  std::vector<int> LoadIntList(std::string_view key) const override { return values_.Get(key, std::vector<int>()); }
  std::vector<bool> LoadBoolList(std::string_view key) const override {
    return values_.Get(key, std::vector<bool>());
  }
  void SaveIntList(std::string_view key, const std::vector<int>& values) override { values_.Set(key, values); }
  void SaveBoolList(std::string_view key, const std::vector<bool>& values) override { values_.Set(key, values); }
  void DeleteFile() override { values_.Clear(); }

 private:
  MemoryValues values_;
};

// Set is the only writer and stores strings, so a key that is present always has the type Get asks
// for.
class MemoryKeychain final : public Keychain {
 public:
  std::optional<std::string> Get(std::string_view key) const override {
    // Checked separately because a stored empty string must come back as a value, while a missing
    // key gives nullopt.
    if (!values_.Has(key)) return std::nullopt;
    return values_.Get(key, std::string());
  }
  void Set(std::string_view key, std::string_view value) override { values_.Set(key, std::string(value)); }
  void Delete(std::string_view key) override { values_.Delete(key); }

 private:
  MemoryValues values_;
};

// A fresh set of the four, empty.
Stores MakeMemoryStores();

}  // namespace zt::platform
