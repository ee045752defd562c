// ziptumble-store: reads and edits the four stores of a profile for support and tests.
//   ziptumble-store dump --profile DIR
//   ziptumble-store get  --profile DIR KEY [--store pref|obscured|savefile|keychain]
//   ziptumble-store set  --profile DIR KEY VALUE [--store S] [--type int|long|float|bool|string|int-list|bool-list]
//   ziptumble-store --help
// Writes go through the stores, so obscured values set here authenticate like the game's.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zt::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // no such key or profile, a value that fails to authenticate, a lost write
inline constexpr int kExitUsage = 2;   // bad command line or value

// `args` excludes the program name.
int RunStoreTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zt::tools
