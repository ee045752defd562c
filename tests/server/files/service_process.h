// ziptumble-server started by a test on a port of its choosing: the process comes from the
// end-to-end tests' ChildProcess, the port from the service's own "listening on" line.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/child_process.h"

namespace zt::test {

struct StartedService {
  std::unique_ptr<e2e::ChildProcess> process;
  std::string url;  // "http://127.0.0.1:PORT", empty when it did not start
};

// Runs `ziptumble-server SERVICE ARGS... --port 0` and waits up to five seconds for it to listen.
inline StartedService StartService(const std::filesystem::path& outputs, const std::string& service,
                                   std::vector<std::string> args) {
  args.insert(args.begin(), service);
  args.insert(args.end(), {"--port", "0"});
  StartedService s{std::make_unique<e2e::ChildProcess>(ZT_SERVER_BINARY, args, outputs, service), {}};
  const std::string marker = "listening on ";
  if (!s.process->WaitForStderr(marker, std::chrono::steady_clock::now() + std::chrono::seconds(5))) return s;
  const std::string err = s.process->Stderr();
  const size_t at = err.find(marker) + marker.size();
  s.url = err.substr(at, err.find('\n', at) - at);
  return s;
}

// The exit code of a process expected to end within five seconds (nothing if it did not).
inline std::optional<int> ExitCode(e2e::ChildProcess& process) {
  return process.Wait(std::chrono::steady_clock::now() + std::chrono::seconds(5));
}

}  // namespace zt::test
