/*
 * Reads the flags that the HTTP services share and handles their stop signals. ParseServiceArgs
 * walks the arguments, offers a flag with its value to SharedFlag and passes on what that does not
 * know to the service's callback. BlockStopSignals and WaitForStopSignal work on the same signal
 * set, and the first must run before the second.
 */
#include "server/http/service_options.h"

#include <signal.h>

#include <algorithm>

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
  // Nine digits reach 999,999,999 at most, so the sum below cannot overflow a 32-bit unsigned.
  // Leading zeros count: ten digits are refused whatever their value.
  if (text.empty() || text.size() > 9) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

namespace {

// "" when `flag value` was one of the shared options and taken, nullopt when it is not one.
std::optional<std::string> SharedFlag(std::string_view flag, std::string_view value, ServiceOptions& options) {
  if (flag == "--host") {
    if (value.empty()) return "--host needs an address";
    options.host = std::string(value);
  } else if (flag == "--port") {
    const std::optional<unsigned> port = ParseDecimal(value, 0, 65535);
    if (!port) return "--port " + std::string(value) + ": expected a port from 0 to 65535";
    options.port = static_cast<uint16_t>(*port);
  } else if (flag == "--data") {
    if (value.empty()) return "--data needs a directory";
    options.data = std::string(value);
  } else {
    return std::nullopt;
  }
  return std::string();
}

}  // namespace

std::string ParseServiceArgs(const std::vector<std::string_view>& args, const std::vector<std::string_view>& switches,
                             ServiceOptions& options, bool& help, const ServiceFlag& own) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (flag == "--help" || flag == "-h") {
      // Help does not end the walk: a bad flag after it is still refused.
      help = true;
      continue;
    }
    std::string error;
    // Switches are looked up first, so that one can stand last without a value.
    if (std::find(switches.begin(), switches.end(), flag) != switches.end()) {
      error = own(flag, {});
    } else if (i + 1 >= args.size()) {
      error = std::string(flag) + " needs a value";
    } else {
      const std::string_view value = args[++i];
      const std::optional<std::string> shared = SharedFlag(flag, value, options);
      // An empty string means that SharedFlag took the flag; only nullopt goes on to `own`.
      error = shared ? *shared : own(flag, value);
    }
    if (!error.empty()) return error;
  }
  return {};
}

void BlockStopSignals() {
  const sigset_t set = StopSignals();
  // Threads started later inherit this mask, so the signals stay pending until they are waited
  // for.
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
