/*
 * Resolves a content name to an existing file by checking the name, building the folder list
 * afresh and returning the first regular file found.
 */
#include "match/animals/content_file.h"

#include <system_error>
#include <vector>

namespace zt::match {

namespace {

namespace fs = std::filesystem;

// The link exists on Linux; where it cannot be read, the search goes on without the two folders
// derived from it.
std::optional<fs::path> ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe.parent_path();
}

bool IsPlainRelative(const fs::path& p) {
  if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
  for (const fs::path& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace

std::vector<fs::path> ContentSearchFolders() {
  std::vector<fs::path> folders;
  if (auto exe = ExecutableFolder()) {
    folders.push_back(*exe / "content");
    folders.push_back(exe->parent_path() / "content");
  }
#ifdef ZT_CONTENT_DIR
  folders.emplace_back(ZT_CONTENT_DIR);
#endif
  return folders;
}

std::optional<fs::path> FindContentFile(std::string_view name) {
  const fs::path relative{std::string(name)};
  if (!IsPlainRelative(relative)) return std::nullopt;
  for (const fs::path& folder : ContentSearchFolders()) {
    std::error_code ec;
    const fs::path candidate = folder / relative;
    // With the error code, a folder that cannot be read counts as a miss instead of throwing.
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

}  // namespace zt::match
