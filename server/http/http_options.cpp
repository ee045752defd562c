/*
 * Reads and checks the HTTP flags, and decides whether an address lies in a list of blocks.
 * HttpFlag takes one flag at a time, while CheckHttpOptions tests the rules between flags and so
 * belongs after the last of them. Blocks are validated when the flag is read but kept as text, and
 * AddressInBlocks parses them again on each call.
 */
#include "server/http/http_options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "server/http/service_options.h"

namespace zt::server {

const char* const kHttpUsage =
    "  --tls-cert FILE --tls-key FILE  serve HTTPS with this PEM certificate chain and key\n"
    "  --trusted-proxy ADDR[,ADDR...]  balancers (addresses or CIDR blocks) whose X-Forwarded-For,\n"
    "                      or PROXY header with --proxy-protocol, names the client\n"
    "  --proxy-protocol    connections from a trusted balancer open with a PROXY header (v1 or v2)\n"
    "  --max-connections N             open connections at most (default 4096)\n"
    "  --max-connections-per-address N from one client address (default 256)\n";

namespace {

// 16 bytes, IPv4 as IPv4-mapped IPv6, so one comparison serves both families.
std::optional<std::array<unsigned char, 16>> ParseAddress(std::string_view text) {
  // 45 characters is the longest IPv6 text, one with an IPv4 tail. The copy is there because
  // inet_pton needs a terminated string.
  if (text.empty() || text.size() > 45) return std::nullopt;
  const std::string copy(text);
  std::array<unsigned char, 16> out{};
  in_addr v4{};
  if (inet_pton(AF_INET, copy.c_str(), &v4) == 1) {
    out[10] = out[11] = 0xFF;
    std::memcpy(out.data() + 12, &v4, 4);
    return out;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, copy.c_str(), &v6) == 1) {
    std::memcpy(out.data(), &v6, 16);
    return out;
  }
  return std::nullopt;
}

struct Block {
  std::array<unsigned char, 16> base{};
  unsigned bits = 128;
};

std::optional<Block> ParseBlock(std::string_view text) {
  Block b;
  const size_t slash = text.find('/');
  const auto base = ParseAddress(text.substr(0, slash));
  if (!base) return std::nullopt;
  b.base = *base;
  // The family is taken from the text, because the 16 bytes of an IPv4 address look like those of
  // its IPv4-mapped IPv6 form.
  const bool v4 = text.substr(0, slash).find(':') == std::string_view::npos;
  if (slash != std::string_view::npos) {
    const std::optional<unsigned> bits = ParseDecimal(text.substr(slash + 1), 0, v4 ? 32 : 128);
    if (!bits) return std::nullopt;
    b.bits = v4 ? 96 + *bits : *bits;
  }
  return b;
}

bool InBlock(const std::array<unsigned char, 16>& a, const Block& b) {
  for (unsigned i = 0; i < b.bits; i += 8) {
    const unsigned left = b.bits - i;
    // An IPv4 /20 is 116 bits: fourteen whole bytes, then at i = 112 there are 4 bits left and the
    // mask is 0xF0.
    const unsigned char mask = left >= 8 ? 0xFF : static_cast<unsigned char>(0xFF << (8 - left));
    if ((a[i / 8] & mask) != (b.base[i / 8] & mask)) return false;
  }
  return true;
}

// Empty pieces are kept, so an empty list or a doubled comma reaches ParseBlock as an empty text
// and is refused.
std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> out;
  for (;;) {
    const size_t comma = text.find(',');
    out.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

bool IsHttpSwitch(std::string_view flag) {
  return std::find(std::begin(kHttpSwitches), std::end(kHttpSwitches), flag) != std::end(kHttpSwitches);
}

std::optional<std::string> HttpFlag(std::string_view flag, std::string_view value, HttpOptions& options) {
  const auto bad = [&](const std::string& what) { return std::string(flag) + " " + std::string(value) + ": " + what; };
  if (flag == "--tls-cert" || flag == "--tls-key") {
    if (value.empty()) return std::string(flag) + " needs a file";
    (flag == "--tls-cert" ? options.tlsCert : options.tlsKey) = std::string(value);
  } else if (flag == "--trusted-proxy") {
    for (const std::string& block : SplitCommas(value)) {
      if (!ParseBlock(block)) return bad("expected addresses or CIDR blocks separated by commas");
      // Adds to the list, so the flag may be given more than once.
      options.trustedProxies.push_back(block);
    }
  } else if (flag == "--proxy-protocol") {
    options.proxyProtocol = true;
  } else if (flag == "--max-connections") {
    const auto n = ParseDecimal(value, 1, 1000000);
    if (!n) return bad("expected connections from 1 to 1000000");
    options.maxConnections = *n;
  } else if (flag == "--max-connections-per-address") {
    const auto n = ParseDecimal(value, 1, 1000000);
    if (!n) return bad("expected connections from 1 to 1000000");
    options.maxConnectionsPerAddress = *n;
  } else {
    return std::nullopt;
  }
  return std::string();
}

std::string CheckHttpOptions(const HttpOptions& options) {
  if (options.tlsCert.empty() != options.tlsKey.empty()) return "--tls-cert and --tls-key go together";
  if (options.proxyProtocol && options.trustedProxies.empty())
    return "--proxy-protocol needs --trusted-proxy: only a trusted balancer may name the client";
  return {};
}

bool AddressInBlocks(std::string_view address, const std::vector<std::string>& blocks) {
  const auto a = ParseAddress(address);
  // A text that is not an address, such as an empty one, lies in no block and is therefore not
  // trusted.
  if (!a) return false;
  for (const std::string& text : blocks) {
    const std::optional<Block> b = ParseBlock(text);
    if (b && InBlock(*a, *b)) return true;
  }
  return false;
}

}  // namespace zt::server
