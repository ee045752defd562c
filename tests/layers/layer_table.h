// The one table of the repository's layers: which folder may include which. A folder may
// include its own files and any folder of a lower level; within a level only the edges
// listed in `alsoUses`, which point down the game level (the match records through results
// and pays through the economy, the title builds on the match, the headless run on both).
// Folders that do not exist yet are entries all the same.
#pragma once

#include <string_view>
#include <vector>

namespace zt::layers {

enum Level : int {
  kEngine = 0,
  kWire = 1,        // the room wire format, shared by the room server and the client
  kPlatform = 2,
  kCore = 3,
  kGame = 4,        // the game itself
  kExecutable = 5,  // each uses everything below, never another executable
  kSeesEverything = 6,  // tests, benchmarks, fuzzers; nothing includes them
};

struct Layer {
  std::string_view folder;
  int level;
  std::vector<std::string_view> alsoUses{};       // folders of the same level it builds on
  std::vector<std::string_view> neverIncludes{};  // paths barred although below (prefixes)
};

inline const std::vector<Layer>& LayerTable() {
  static const std::vector<Layer> table = {
      {"engine", kEngine},
      {"wire", kWire},
      {"platform", kPlatform},
      // The room service's rules and its in-process transport, behind the platform's room client.
      {"rooms", kPlatform, {"platform"}},
      {"core", kCore},
      {"match", kGame, {"results", "backend", "economy", "emotes", "forms"}},
      {"title", kGame, {"match", "results", "backend", "economy", "backup", "emotes", "forms"}},
      {"headless", kGame, {"match", "title"}},
      {"results", kGame},
      {"backend", kGame, {"results"}},
      {"backup", kGame, {"results", "backend", "economy"}},
      {"economy", kGame, {"results", "backend"}},
      {"emotes", kGame},
      {"forms", kGame, {"backend"}},
      {"bot", kExecutable},
      {"app", kExecutable},
      // The services read packets through wire/ and keep their own data: no device stores.
      {"server", kExecutable, {}, {"platform/stores/", "platform/profile.h"}},
      {"tools", kExecutable},
      {"tests", kSeesEverything},
      {"bench", kSeesEverything},
      {"fuzz", kSeesEverything},
  };
  return table;
}

}  // namespace zt::layers
