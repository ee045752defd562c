/*
 * Walks the source files under a root and collects the includes that a layer table forbids. For
 * each line CheckLayers asks IncludedPath for the written include, Resolve for its path from the
 * root, Find for the layer that owns the first folder, and Refusal for a reason to reject it. No
 * state is kept between calls. Lines are matched as text without a preprocessor, so an include
 * inside a disabled #if counts too.
 */
#include "layers/layer_check.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <tuple>

namespace zt::layers {

namespace fs = std::filesystem;

namespace {

// Compared exactly and with case, leading dot included, as extension() returns it.
constexpr std::string_view kSourceExtensions[] = {".h", ".hpp", ".cpp", ".cc", ".def", ".inc"};

bool IsSource(const fs::path& file) {
  const std::string ext = file.extension().string();
  return std::find(std::begin(kSourceExtensions), std::end(kSourceExtensions), ext) != std::end(kSourceExtensions);
}

// Null means the folder is no layer. The pointer leads into the table and is good only as long as
// the table is.
const Layer* Find(const std::vector<Layer>& table, std::string_view folder) {
  for (const Layer& l : table)
    if (l.folder == folder) return &l;
  return nullptr;
}

// The guard is needed because an empty path has no first element to read. "../x.h" gives "..",
// which Resolve uses to spot a path outside the root.
std::string FirstFolder(const fs::path& relative) {
  return relative.empty() ? std::string() : relative.begin()->string();
}

// The include as a path from the root: next to the including file when it is there (as the
// compiler looks first), else as written.
fs::path Resolve(const fs::path& root, const fs::path& includingFile, const std::string& target, bool quoted) {
  if (quoted) {
    std::error_code ec;
    // From core/keys/a.h, "../log.h" becomes core/log.h, so the folder it lands in is judged, not
    // the dots.
    const fs::path beside = (includingFile.parent_path() / target).lexically_normal();
    if (fs::is_regular_file(beside, ec)) {
      const fs::path relative = beside.lexically_relative(root);
      if (!relative.empty() && FirstFolder(relative) != "..") return relative;
    }
  }
  return fs::path(target).lexically_normal();
}

bool Contains(const std::vector<std::string_view>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Why `from` may not include `path` (in layer `to`); nothing when it may.
std::optional<std::string> Refusal(const Layer& from, const Layer& to, const std::string& path) {
  // Tested before the permissions below, so a barred prefix also holds inside the layer's own
  // folder and for a layer that sees everything.
  for (std::string_view barred : from.neverIncludes)
    if (path.starts_with(barred)) return std::string(from.folder) + " must not include " + std::string(barred);
  if (from.folder == to.folder || from.level == kSeesEverything) return std::nullopt;
  // For a layer at level 2, level 1 is free, while level 3 or another folder at level 2 has to be
  // listed in alsoUses.
  if (to.level < from.level || Contains(from.alsoUses, to.folder)) return std::nullopt;
  if (to.level > from.level)
    return std::string(from.folder) + " may not use " + std::string(to.folder) + ", a layer above it";
  return std::string(from.folder) + " may not use " + std::string(to.folder) + ", a layer beside it";
}

}  // namespace

std::optional<std::string> IncludedPath(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '#') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  // "#include_next" passes this test but is turned away below, where a quote or bracket must
  // follow.
  if (i == std::string_view::npos || line.substr(i, 7) != "include") return std::nullopt;
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string_view::npos || (line[i] != '"' && line[i] != '<')) return std::nullopt;
  const char close = line[i] == '"' ? '"' : '>';
  const size_t end = line.find(close, i + 1);
  if (end == std::string_view::npos || end == i + 1) return std::nullopt;
  // The delimiters stay on, because CheckLayers needs them to tell a quoted include from an angled
  // one.
  return std::string(line.substr(i, end - i + 1));
}

std::vector<Violation> CheckLayers(const fs::path& rootIn, const std::vector<Layer>& table) {
  std::vector<Violation> found;
  // Made absolute and normal so that the relative paths taken from it come out without stray dots.
  const fs::path root = fs::absolute(rootIn).lexically_normal();
  bool anyFolder = false;
  for (const Layer& layer : table) {
    std::error_code ec;
    if (!fs::is_directory(root / layer.folder, ec)) continue;
    anyFolder = true;
    for (auto it = fs::recursive_directory_iterator(root / layer.folder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || !IsSource(it->path())) continue;
      const std::string file = it->path().lexically_relative(root).generic_string();
      std::ifstream in(it->path());
      std::string text;
      // n advances in the loop header, so lines skipped by continue are still counted.
      for (int n = 1; std::getline(in, text); ++n) {
        const auto written = IncludedPath(text);
        if (!written) continue;
        const bool quoted = written->front() == '"';
        const std::string target = written->substr(1, written->size() - 2);
        const fs::path path = Resolve(root, it->path(), target, quoted);
        const Layer* to = Find(table, FirstFolder(path));
        if (!to) continue;  // a library's header
        if (auto why = Refusal(layer, *to, path.generic_string())) found.push_back({file, n, target, *why});
      }
    }
  }
  if (!anyFolder) found.push_back({root.string(), 0, "", "no layer folder under this root"});
  // Directory order is unspecified; sorting by file and line makes the report repeatable.
  std::sort(found.begin(), found.end(),
            [](const Violation& a, const Violation& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
  return found;
}

std::string Describe(const std::vector<Violation>& violations) {
  std::string out;
  for (const Violation& v : violations)
    out += v.file + ":" + std::to_string(v.line) + ": includes \"" + v.target + "\": " + v.why + "\n";
  return out;
}

}  // namespace zt::layers
