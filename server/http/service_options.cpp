#include "server/http/service_options.h"

#include <signal.h>

#include "engine/log.h"

namespace zt::server {
namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

std::optional<unsigned> ParseDecimal(std::string_view text, unsigned min, unsigned max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

FlagResult ParseServiceFlag(std::string_view flag, std::string_view value, ServiceOptions& options,
                            std::string& error) {
  if (flag == "--host") {
    if (value.empty()) {
      error = "--host needs an address";
      return FlagResult::Bad;
    }
    options.host = std::string(value);
  } else if (flag == "--port") {
    const std::optional<unsigned> port = ParseDecimal(value, 0, 65535);
    if (!port) {
      error = "--port " + std::string(value) + ": expected a port from 0 to 65535";
      return FlagResult::Bad;
    }
    options.port = static_cast<uint16_t>(*port);
  } else if (flag == "--data") {
    if (value.empty()) {
      error = "--data needs a directory";
      return FlagResult::Bad;
    }
    options.data = std::string(value);
  } else {
    return FlagResult::NotMine;
  }
  return FlagResult::Taken;
}

void BlockStopSignals() {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WaitForStopSignal(engine::Log& log, std::string_view service) {
  const sigset_t set = StopSignals();
  int sig = 0;
  while (sigwait(&set, &sig) != 0 || (sig != SIGINT && sig != SIGTERM)) {
  }
  log.Info(std::string(service) + ": " + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
}

}  // namespace zt::server
