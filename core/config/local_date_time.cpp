/*
 * Reads a written date and optional clock time from left to right and converts it to a moment in
 * the given zone. A Cursor steps through the trimmed text, and the first part that does not fit
 * ends the parse with an empty result. The parser checks only digits and separators; month, day
 * and clock ranges are left to the zone's FromLocal.
 */
#include "core/config/local_date_time.h"

#include <cctype>

namespace zt::core {

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool done() const { return pos_ == text_.size(); }
  // Reads minDigits..maxDigits decimal digits.
  std::optional<int> Number(size_t minDigits, size_t maxDigits) {
    // Stops at maxDigits even if more digits follow, so the surplus fails at the next separator:
    // in "2024/123/1" the month reads 12 and the 3 is no slash. The small digit limits also keep
    // value from overflowing.
    size_t n = 0;
    int value = 0;
    while (pos_ < text_.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++n;
    }
    if (n < minDigits) return std::nullopt;
    return value;
  }
  bool Accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The casts matter because isspace is undefined for negative char values, which UTF-8 bytes can
// be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<engine::TimePoint> ParseLocalDateTime(std::string_view text, const engine::TimeZone& zone) {
  Cursor in(Trim(text));
  const auto year = in.Number(4, 4);
  if (!year) return std::nullopt;
  // Remembers which separator came first, since the second must match: "2024/03-31" is refused.
  const char sep = in.Accept('/') ? '/' : (in.Accept('-') ? '-' : '\0');
  if (sep == '\0') return std::nullopt;
  const auto month = in.Number(1, 2);
  if (!month || !in.Accept(sep)) return std::nullopt;
  const auto day = in.Number(1, 2);
  if (!day) return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  // A date alone means midnight, the start of that day.
  if (!in.done()) {
    if (!in.Accept(' ') && !in.Accept('T')) return std::nullopt;
    const auto h = in.Number(1, 2);
    if (!h || !in.Accept(':')) return std::nullopt;
    const auto m = in.Number(2, 2);
    if (!m) return std::nullopt;
    hour = *h;
    minute = *m;
    if (in.Accept(':')) {
      const auto s = in.Number(2, 2);
      if (!s) return std::nullopt;
      second = *s;
    }
    if (!in.done()) return std::nullopt;
  }

  return LocalDateTime(zone, *year, *month, *day, hour, minute, second);
}

std::optional<engine::TimePoint> LocalDateTime(const engine::TimeZone& zone, int year, int month, int day, int hour,
                                               int minute, int second) {
  return zone.FromLocal({year, month, day, hour, minute, second, 0});
}

}  // namespace zt::core
