// Opens pages in the desktop's browser. Only an http or https address of printable
// characters is handed on, and it goes to the opener program (xdg-open) as one argument
// of an argument vector through fork and exec: no shell ever reads it, so quotes, ";" or
// "$(...)" in an address are just characters of the address.
#pragma once

#include <string>
#include <string_view>

#include "platform/links.h"

namespace zt::platform {

// Whether `url` may be opened: "http://" or "https://" (any case) and a host, at most
// kLongestOpenableUrl bytes, no space, control character or backslash.
inline constexpr size_t kLongestOpenableUrl = 2048;
bool IsOpenableWebAddress(std::string_view url);

class DesktopLinks final : public Links {
 public:
  // `opener` is the program run with the address as its only argument, looked up on PATH
  // when it has no "/". `log` may be null; it must outlive this adapter otherwise.
  explicit DesktopLinks(engine::Log* log = nullptr, std::string opener = "xdg-open");
  // Refuses (with a log line) what IsOpenableWebAddress refuses; never waits for the browser.
  void Open(std::string_view url) override;

 private:
  engine::Log* log_;
  std::string opener_;
};

}  // namespace zt::platform
