// The backend's clock for tests and rehearsals of the transfer rules: the machine's clock
// plus whole seconds read from an operator's file, read again whenever the file changes, so
// a test moves the server 2 hours on without touching the machine. Only the command line
// sets it; no request can.
#pragma once

#include <filesystem>
#include <functional>

namespace zt::engine {
class Log;
}

namespace zt::server {

// Unix seconds. A missing or unreadable file counts as offset 0, with one log line a change.
std::function<double()> OffsetFileClock(const std::filesystem::path& file, engine::Log& log);

}  // namespace zt::server
