// The files the game fetches from its file server: the remote configuration of each
// platform on both servers, and the four ban lists. Nothing else is ever served.
#pragma once

#include <array>
#include <string_view>

namespace zt::server {

inline constexpr std::array<std::string_view, 8> kServedFiles = {
    "MRX_config_file/ios_config_202109.json",
    "MRX_config_file/android_config_202109.json",
    "ios_config.json",
    "android_config.json",
    "MRX_config_file/userban.txt",
    "MRX_config_file/usernameban.txt",
    "MRX_config_file/cancelban.txt",
    "MRX_config_file/cancelnameban.txt",
};

inline bool IsServedFile(std::string_view name) {
  for (std::string_view served : kServedFiles) {
    if (served == name) return true;
  }
  return false;
}

}  // namespace zt::server
