#include "server/files/files_options.h"

#include "engine/log.h"
#include "server/files/file_server.h"

namespace zt::server {

const char* const kFilesUsage =
    "usage: ziptumble-server files [--host 127.0.0.1] [--port N] [--data DIR | --root DIR]\n"
    "  serves the remote configuration files and the ban lists over HTTP GET (default port 8082)\n"
    "  --data DIR  serve DIR/files; an empty or missing one is first seeded from the example folder\n"
    "  --root DIR  serve DIR as it is\n"
    "  with neither, the example folder itself is served\n";

FilesParse ParseFilesOptions(const std::vector<std::string_view>& args) {
  FilesCommand c;
  c.example = ZT_SERVICES_FILES_EXAMPLE;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (flag == "--help" || flag == "-h") {
      c.help = true;
      continue;
    }
    if (i + 1 >= args.size()) return {std::nullopt, std::string(flag) + " needs a value"};
    const std::string_view value = args[++i];
    std::string error;
    switch (ParseServiceFlag(flag, value, c.service, error)) {
      case FlagResult::Taken:
        continue;
      case FlagResult::Bad:
        return {std::nullopt, error};
      case FlagResult::NotMine:
        break;
    }
    if (flag == "--root" && !value.empty()) {
      c.root = std::string(value);
    } else {
      return {std::nullopt, "unknown option " + std::string(flag) + " for files"};
    }
  }
  if (!c.root.empty() && !c.service.data.empty()) return {std::nullopt, "--data and --root exclude each other"};
  return {c, {}};
}

std::filesystem::path FilesFolder(const FilesCommand& command) {
  if (!command.root.empty()) return command.root;
  if (!command.service.data.empty()) return command.service.data / "files";
  return command.example;
}

int RunFiles(const FilesCommand& command, engine::Log& log) {
  BlockStopSignals();
  const std::filesystem::path folder = FilesFolder(command);
  if (command.root.empty() && !command.service.data.empty() && !SeedFolder(log, folder, command.example)) return 1;
  FileServerOptions options;
  options.host = command.service.host;
  options.port = command.service.port.value_or(kDefaultFilesPort);
  options.root = folder;
  FileServer server(log, options);
  if (!server.Start()) return 1;
  WaitForStopSignal(log, "files");
  server.Stop();
  return 0;
}

}  // namespace zt::server
