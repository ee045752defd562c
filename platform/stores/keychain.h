// The system keychain: strings by key that survive deleting the app's data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zt::platform {

class Keychain {
 public:
  virtual ~Keychain() = default;
  virtual std::optional<std::string> Get(std::string_view key) const = 0;
  virtual void Set(std::string_view key, std::string_view value) = 0;
  virtual void Delete(std::string_view key) = 0;
};

}  // namespace zt::platform
