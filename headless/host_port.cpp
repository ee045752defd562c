/*
 * Cuts an address at its last colon, so "::1:7000" gives "::1" and 7000.
 */
#include "headless/host_port.h"

#include <charconv>

namespace zt::headless {

std::optional<std::pair<std::string, uint16_t>> SplitHostPort(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view digits = text.substr(colon + 1);
  unsigned port = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The number must fill the whole rest: "h:", "h:80x" and "h:70000" all give nothing.
  if (ec != std::errc() || p != digits.data() + digits.size() || port == 0 || port > 65535) return std::nullopt;
  return std::pair{std::string(text.substr(0, colon)), static_cast<uint16_t>(port)};
}

}  // namespace zt::headless
