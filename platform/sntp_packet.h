// The 48-byte SNTP packet (RFC 4330) that the game's time client sends and the local time
// server answers: building requests and replies, checking what arrives, and turning the
// 32-bit NTP seconds into 64-bit time across the 2036 era rollover.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zt::platform {

inline constexpr size_t kSntpPacketSize = 48;
// Seconds from 1900-01-01 (the NTP epoch) to 1970-01-01 (the Unix epoch).
inline constexpr int64_t kNtpToUnixSeconds = 2208988800;

using SntpPacket = std::array<uint8_t, kSntpPacketSize>;

// Seconds and 2^-32 fractions since the start of the packet's era.
struct NtpTimestamp {
  uint32_t seconds = 0;
  uint32_t fraction = 0;
  bool operator==(const NtpTimestamp&) const = default;
  bool zero() const { return seconds == 0 && fraction == 0; }
};

// Seconds since 1900-01-01 UTC for the 32-bit field: values with the top bit set are in era
// 0 (1968 to 2036), the others in era 1 (2036 to 2104), so the field keeps working past
// 2036-02-07 06:28:16 UTC.
int64_t NtpEraSeconds(uint32_t seconds);
// Milliseconds since 1900-01-01 UTC, fraction truncated.
int64_t NtpTimestampMilliseconds(NtpTimestamp t);
// The timestamp of a time in milliseconds since 1900 (era 0 or 1; wraps past 2104).
NtpTimestamp NtpTimestampFromMilliseconds(int64_t millisecondsSince1900);

// A client request: version 4, mode 3, every field zero but the transmit timestamp.
SntpPacket MakeSntpRequest(NtpTimestamp transmit);

struct SntpReply {
  NtpTimestamp originate;  // the request's transmit timestamp, echoed
  NtpTimestamp receive;    // when the server got the request
  NtpTimestamp transmit;   // when the server sent the reply
  uint8_t stratum = 0;
};

// The reply to a request sent with `sentTransmit`, or nothing for anything else: a size other
// than 48, a mode other than server (4), a version outside 1 to 4, an unsynchronised server
// (leap indicator 3), stratum 0 ("kiss of death") or above 15, a zero transmit timestamp, or
// an originate timestamp that is not ours.
std::optional<SntpReply> ParseSntpReply(const uint8_t* data, size_t size, NtpTimestamp sentTransmit);

// The transmit timestamp of a client request (48 bytes, mode 3, version 1 to 4), else nothing.
std::optional<NtpTimestamp> ParseSntpRequest(const uint8_t* data, size_t size);

// A server's answer to a request: version as the request's, mode 4, stratum 1, the request's
// transmit timestamp as originate.
SntpPacket MakeSntpReply(const uint8_t* request, NtpTimestamp receive, NtpTimestamp transmit);

}  // namespace zt::platform
