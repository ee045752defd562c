// What the backend accepts as text from a client: custom identifiers, user-data keys,
// statistic names, avatar addresses and display names. Each check returns why it refuses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zt::server {

inline constexpr size_t kMaxDisplayNameChars = 25;
inline constexpr size_t kMaxCustomIdBytes = 128;
inline constexpr size_t kMaxKeyBytes = 64;
inline constexpr size_t kMaxAvatarUrlBytes = 512;

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Each returns an empty string when `text` is acceptable, otherwise the reason.
std::string CheckCustomId(std::string_view text);
std::string CheckDataKey(std::string_view text);
std::string CheckStatisticName(std::string_view text);
std::string CheckAvatarUrl(std::string_view text);

// The display name as it will be stored (white space trimmed at both ends), or none with
// `error`: empty, longer than kMaxDisplayNameChars characters, or holding control, line
// separator or direction-override characters that would garble other players' screens.
std::optional<std::string> CleanDisplayName(std::string_view text, std::string& error);

}  // namespace zt::server
