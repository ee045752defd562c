// The words an opponent's name must not contain, read from the content file
// "ban_words.txt" (one entry a line, "#" starts a comment line), and the check itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::match {

inline constexpr std::string_view kBanWordsFile = "ban_words.txt";

// The entries of `text`: each non-empty line that is not a comment, without a trailing "\r".
std::vector<std::string> ParseBanWords(std::string_view text);

// The shipped list; nothing when the file is missing or unreadable (the caller logs it).
std::optional<std::vector<std::string>> LoadBanWords();

// The first entry contained in `name` (byte-exact substring), or nothing.
std::optional<std::string_view> FindBanWord(std::string_view name, const std::vector<std::string>& banWords);

}  // namespace zt::match
