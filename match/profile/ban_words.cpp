/*
 * Loads the word list as raw bytes, splits it into entries and looks for them in a name as they
 * stand, so case and inner spaces count.
 */
#include "match/profile/ban_words.h"

#include <fstream>
#include <sstream>

#include "match/animals/content_file.h"

namespace zt::match {

std::vector<std::string> ParseBanWords(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  // For "a\nb" the line ends are 1 and 3, and start = 4 stops the loop; a final newline adds one
  // empty pass that yields no entry.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() != '#') words.emplace_back(line);
    start = end + 1;
  }
  return words;
}

std::optional<std::vector<std::string>> LoadBanWords() {
  const auto path = FindContentFile(kBanWordsFile);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseBanWords(text.str());
}

// The returned view points into `banWords` and must not outlive it.
std::optional<std::string_view> FindBanWord(std::string_view name, const std::vector<std::string>& banWords) {
  // An empty entry would match every name.
  for (const std::string& word : banWords)
    if (!word.empty() && name.find(word) != std::string_view::npos) return word;
  return std::nullopt;
}

}  // namespace zt::match
