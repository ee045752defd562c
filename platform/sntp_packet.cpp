/*
 * Builds and checks the 48-byte SNTP packets of both ends of a time exchange and converts their
 * timestamps to and from milliseconds since 1900. The client's transmit time travels out in the
 * request, comes back as the reply's originate time, and must match there for the reply to be
 * accepted. Multi-byte fields are read and written byte by byte in big-endian order, whatever the
 * host's own.
 */
#include "platform/sntp_packet.h"

#include <cstring>

namespace zt::platform {
namespace {

constexpr uint8_t kModeClient = 3;
constexpr uint8_t kModeServer = 4;
constexpr uint8_t kLeapUnsynchronised = 3;
constexpr size_t kReferenceAt = 16, kOriginateAt = 24, kReceiveAt = 32, kTransmitAt = 40;

uint8_t Leap(const uint8_t* p) { return p[0] >> 6; }
uint8_t Version(const uint8_t* p) { return (p[0] >> 3) & 7; }
uint8_t Mode(const uint8_t* p) { return p[0] & 7; }

uint32_t Read32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void Write32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

NtpTimestamp ReadTimestamp(const uint8_t* p) { return {Read32(p), Read32(p + 4)}; }

void WriteTimestamp(uint8_t* p, NtpTimestamp t) {
  Write32(p, t.seconds);
  Write32(p + 4, t.fraction);
}

}  // namespace

// The 32-bit count wraps in 2036, so the top bit picks the era: 0x80000000 stays 2147483648, while
// 0 becomes 4294967296.
int64_t NtpEraSeconds(uint32_t seconds) {
  constexpr int64_t kEra = int64_t{1} << 32;
  return (seconds & 0x80000000u) ? int64_t{seconds} : kEra + seconds;
}

int64_t NtpTimestampMilliseconds(NtpTimestamp t) {
  return NtpEraSeconds(t.seconds) * 1000 + static_cast<int64_t>((uint64_t{t.fraction} * 1000) >> 32);
}

// The cast drops the era, which NtpEraSeconds infers again. For 1 ms the fraction is 4294968,
// which reads back as 1; rounded down, 4294967 would read back as 0.
NtpTimestamp NtpTimestampFromMilliseconds(int64_t millisecondsSince1900) {
  const int64_t seconds = millisecondsSince1900 / 1000;
  const int64_t millis = millisecondsSince1900 % 1000;
  // Rounded up, so that reading the fraction back in whole milliseconds gives `millis` again.
  return {static_cast<uint32_t>(seconds), static_cast<uint32_t>(((uint64_t(millis) << 32) + 999) / 1000)};
}

SntpPacket MakeSntpRequest(NtpTimestamp transmit) {
  SntpPacket p{};
  p[0] = (4 << 3) | kModeClient;
  WriteTimestamp(p.data() + kTransmitAt, transmit);
  return p;
}

std::optional<SntpReply> ParseSntpReply(const uint8_t* data, size_t size, NtpTimestamp sentTransmit) {
  // The size test must come first, as Mode already reads a byte.
  if (size != kSntpPacketSize || Mode(data) != kModeServer) return std::nullopt;
  if (Version(data) < 1 || Version(data) > 4 || Leap(data) == kLeapUnsynchronised) return std::nullopt;
  SntpReply r;
  r.stratum = data[1];
  // Stratum 0 marks a reply that carries no usable time, and 16 upwards means unsynchronised.
  if (r.stratum == 0 || r.stratum > 15) return std::nullopt;
  r.originate = ReadTimestamp(data + kOriginateAt);
  r.receive = ReadTimestamp(data + kReceiveAt);
  r.transmit = ReadTimestamp(data + kTransmitAt);
  // Drops late replies to an earlier request; the caller must pass exactly the timestamp it sent.
  if (r.transmit.zero() || r.originate != sentTransmit) return std::nullopt;
  return r;
}

std::optional<NtpTimestamp> ParseSntpRequest(const uint8_t* data, size_t size) {
  if (size != kSntpPacketSize || Mode(data) != kModeClient) return std::nullopt;
  if (Version(data) < 1 || Version(data) > 4) return std::nullopt;
  return ReadTimestamp(data + kTransmitAt);
}

// Takes no size for `request`, so the caller must have had it accepted by ParseSntpRequest first.
SntpPacket MakeSntpReply(const uint8_t* request, NtpTimestamp receive, NtpTimestamp transmit) {
  SntpPacket p{};
  p[0] = static_cast<uint8_t>((Version(request) << 3) | kModeServer);
  p[1] = 1;           // stratum: a primary reference
  p[2] = request[2];  // poll interval, as asked
  p[3] = 0xEC;        // precision: 2^-20 s
  std::memcpy(p.data() + 12, "LOCL", 4);
  WriteTimestamp(p.data() + kReferenceAt, transmit);
  // Copied as raw bytes so the client gets back its exact timestamp, which ParseSntpReply
  // compares.
  std::memcpy(p.data() + kOriginateAt, request + kTransmitAt, 8);
  WriteTimestamp(p.data() + kReceiveAt, receive);
  WriteTimestamp(p.data() + kTransmitAt, transmit);
  return p;
}

}  // namespace zt::platform
