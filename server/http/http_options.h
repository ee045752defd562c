// What an operator sets on the HTTP layer of a service: TLS, the balancers trusted to name
// the client, the caps on connections, and the deadlines. The flags are the same for the
// backend, reports, files and all, and read by HttpFlag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::server {

struct HttpOptions {
  // Both set: HTTPS only, with this PEM certificate chain and private key.
  std::filesystem::path tlsCert;
  std::filesystem::path tlsKey;
  // Balancers (addresses or CIDR blocks) whose PROXY header or X-Forwarded-For names the
  // client; from anyone else both are ignored, so a client cannot pick its own address.
  std::vector<std::string> trustedProxies;
  // A trusted balancer opens each connection with a PROXY protocol header (v1 or v2).
  bool proxyProtocol = false;

  unsigned maxConnections = 4096;
  // Connections from one address; a trusted balancer's own are not counted.
  unsigned maxConnectionsPerAddress = 256;
  size_t maxHeaderBytes = 8 * 1024;
  size_t maxBodyBytes = 64 * 1024;
  // The whole request head (also the keep-alive wait for the next one), the whole body,
  // the whole answer: a client that trickles is cut at these, however it paces its bytes.
  double headSeconds = 10;
  double bodySeconds = 30;
  double writeSeconds = 30;
  // Threads for route handlers; 0: four.
  unsigned workers = 0;
  // Threads for costly handlers; 0: one fewer than the cores, at most four, at least one.
  unsigned costlyWorkers = 0;
  // Costly requests that may wait for a thread; past that they are answered 503.
  unsigned costlyQueue = 16;

  bool tls() const { return !tlsCert.empty() || !tlsKey.empty(); }
};

extern const char* const kHttpUsage;

// Takes one of the HTTP layer's flags ("--tls-cert FILE", "--tls-key FILE",
// "--trusted-proxy LIST", "--proxy-protocol", "--max-connections N",
// "--max-connections-per-address N"): "" when taken, the refusal when the value is bad,
// nullopt when `flag` is not one of them. `value` is ignored for a switch.
std::optional<std::string> HttpFlag(std::string_view flag, std::string_view value, HttpOptions& options);
// The HTTP layer's flags that take no value.
inline constexpr std::string_view kHttpSwitches[] = {"--proxy-protocol"};
bool IsHttpSwitch(std::string_view flag);
// Why the options cannot serve together ("" when they can).
std::string CheckHttpOptions(const HttpOptions& options);

// Whether `address` (IPv4 or IPv6 text) lies in one of `blocks` ("10.0.0.1", "10.0.0.0/8").
bool AddressInBlocks(std::string_view address, const std::vector<std::string>& blocks);

}  // namespace zt::server
