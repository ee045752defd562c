// The services' data files hold player data and keys: only the server's own user may read
// them, whatever the umask, and a file an older build left readable is closed up too.
#pragma once

#include <filesystem>

namespace zt::server {

// Creates `file` empty with mode 0600 when it is missing, and takes the group's and others'
// rights from it and from SQLite's "-wal" and "-shm" files beside it. False when `file`
// can be neither created nor changed.
bool MakePrivateDataFile(const std::filesystem::path& file);

}  // namespace zt::server
