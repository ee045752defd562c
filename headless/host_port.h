// "HOST:PORT" as the executables take a room service address on their command lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zt::headless {

// The host and a port of 1 to 65535; nothing for anything else.
std::optional<std::pair<std::string, uint16_t>> SplitHostPort(std::string_view text);

}  // namespace zt::headless
