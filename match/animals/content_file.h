// Finds the game's content files (animal catalogue and other data shipped beside the
// executable) by name: in a "content" folder next to the executable or one level above it,
// then in the source tree's content folder the build was configured with.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace zt::match {

// The path of content file `name`, or nothing when it exists nowhere. `name` must be a plain
// relative path inside the content folder ("animals.json"); anything reaching out of it
// (absolute, "..") is refused.
std::optional<std::filesystem::path> FindContentFile(std::string_view name);

// The folders searched, in order (for log lines when a file is missing).
std::vector<std::filesystem::path> ContentSearchFolders();

}  // namespace zt::match
