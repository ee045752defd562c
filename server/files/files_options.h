// The command line of `ziptumble-server files` and the run of the service it describes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/files/file_server.h"
#include "server/http/service_options.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

inline constexpr uint16_t kDefaultFilesPort = 8082;

extern const char* const kFilesUsage;

struct FilesCommand {
  bool help = false;
  ServiceOptions service;
  std::filesystem::path root;     // --root: served as it is
  std::filesystem::path example;  // the folder a fresh --data folder is seeded from
};

using FilesParse = ParsedCommand<FilesCommand>;

// The arguments after "files".
FilesParse ParseFilesOptions(const std::vector<std::string_view>& args);

// The folder the command serves: --root, DIR/files of --data, or the example folder.
std::filesystem::path FilesFolder(const FilesCommand& command);

// The server's options for the command, its folder seeded first where --data asks for it;
// nullopt when the folder cannot be made. `ziptumble-server all` starts its FileServer so.
std::optional<FileServerOptions> PrepareFiles(const FilesCommand& command, engine::Log& log);

// Serves until SIGINT or SIGTERM; 0 then, 1 when the service cannot start.
int RunFiles(const FilesCommand& command, engine::Log& log);

}  // namespace zt::server
