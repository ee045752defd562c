// Reads every #include of the repository's own code and reports each one that points up or
// sideways against a layer table (tests/layers/layer_table.h). An include names a layer by
// its first folder ("core/keys/keys.h"); a path found next to the including file counts
// where it lands ("../match/x.h"); a library's header (<nlohmann/json.hpp>) is no layer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layers/layer_table.h"

namespace zt::layers {

struct Violation {
  std::string file;    // relative to the root
  int line = 0;
  std::string target;  // as written in the include
  std::string why;
};

// The path of an #include line with its quotes or angle brackets ("\"core/x.h\"", "<vector>");
// nothing for any other line.
std::optional<std::string> IncludedPath(std::string_view line);

// Every include under the table's folders of `root` that the table does not allow. A root
// without any of the folders is reported as one violation, so a wrong root cannot pass.
std::vector<Violation> CheckLayers(const std::filesystem::path& root, const std::vector<Layer>& table = LayerTable());

// "file:line: includes "target": why", one a line.
std::string Describe(const std::vector<Violation>& violations);

}  // namespace zt::layers
