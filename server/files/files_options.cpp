/*
 * Turns the arguments of the files command into options, picks the folder to serve and runs the
 * server until it is told to stop. FilesFolder prefers --root, then --data, then the example
 * folder; PrepareFiles seeds that folder where needed and fills in the server's options. RunFiles
 * ties these steps together and does not look at `help`, which is left to its caller.
 */
#include "server/files/files_options.h"

#include "engine/log.h"
#include "server/files/file_server.h"

namespace zt::server {

const char* const kFilesUsage =
    "usage: ziptumble-server files [--host 127.0.0.1] [--port N] [--data DIR | --root DIR]\n"
    "                              [--tls-cert FILE --tls-key FILE] [--trusted-proxy LIST [--proxy-protocol]]\n"
    "                              [--max-connections N] [--max-connections-per-address N]\n"
    "  serves the remote configuration files and the ban lists over HTTP GET (default port 8082)\n"
    "  --data DIR  serve DIR/files; an empty or missing one is first seeded from the example folder\n"
    "  --root DIR  serve DIR as it is\n"
    "  with neither, the example folder itself is served\n";

FilesParse ParseFilesOptions(const std::vector<std::string_view>& args) {
  FilesCommand c;
  c.example = ZT_SERVICES_FILES_EXAMPLE;
  const std::string error =
      ParseServiceArgs(args, {kHttpSwitches[0]}, c.service, c.help, [&](std::string_view flag, std::string_view value) {
        // HttpFlag gives nullopt for a flag that is not its own, and only then is --root tried; an
        // empty text means the flag was taken.
        if (auto http = HttpFlag(flag, value, c.service.http)) return *http;
        if (flag != "--root") return "unknown option " + std::string(flag) + " for files";
        if (value.empty()) return std::string("--root needs a directory");
        c.root = std::string(value);
        return std::string();
      });
  if (!error.empty()) return {std::nullopt, error};
  if (!c.root.empty() && !c.service.data.empty()) return {std::nullopt, "--data and --root exclude each other"};
  if (std::string why = CheckHttpOptions(c.service.http); !why.empty()) return {std::nullopt, why};
  return {c, {}};
}

std::filesystem::path FilesFolder(const FilesCommand& command) {
  if (!command.root.empty()) return command.root;
  if (!command.service.data.empty()) return command.service.data / "files";
  return command.example;
}

std::optional<FileServerOptions> PrepareFiles(const FilesCommand& command, engine::Log& log) {
  const std::filesystem::path folder = FilesFolder(command);
  // Only a --data folder is seeded; a --root folder is never written to.
  if (command.root.empty() && !command.service.data.empty() && !SeedFolder(log, folder, command.example))
    return std::nullopt;
  FileServerOptions options;
  options.host = command.service.host;
  // Only a missing port becomes 8082; a given 0 stays 0 and asks for a free port.
  options.port = command.service.port.value_or(kDefaultFilesPort);
  options.root = folder;
  options.http = command.service.http;
  return options;
}

int RunFiles(const FilesCommand& command, engine::Log& log) {
  // Comes before the server starts its threads, since a new thread inherits the signal mask of its
  // creator.
  BlockStopSignals();
  const std::optional<FileServerOptions> options = PrepareFiles(command, log);
  if (!options) return 1;
  FileServer server(log, *options);
  if (!server.Start()) return 1;
  WaitForStopSignal(log, "files");
  server.Stop();
  return 0;
}

}  // namespace zt::server
