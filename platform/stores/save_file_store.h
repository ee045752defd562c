// The typed save file: lists of ints and bools under string keys.
#pragma once

#include <string_view>
#include <vector>

namespace zt::platform {

class SaveFileStore {
 public:
  virtual ~SaveFileStore() = default;
  virtual bool KeyExists(std::string_view key) const = 0;
  // An absent key (or one holding the other type) loads as an empty list.
  virtual std::vector<int> LoadIntList(std::string_view key) const = 0;
  virtual std::vector<bool> LoadBoolList(std::string_view key) const = 0;
  virtual void SaveIntList(std::string_view key, const std::vector<int>& values) = 0;
  virtual void SaveBoolList(std::string_view key, const std::vector<bool>& values) = 0;
  // Removes the whole save file; later saves start a new one.
  virtual void DeleteFile() = 0;
};

}  // namespace zt::platform
