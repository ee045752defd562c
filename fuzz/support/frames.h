// Splits a fuzz input into frames: each frame is one byte of channel (what the target does
// with it is its own), two bytes of length (little-endian) and that many bytes, the last
// frame taking what is left. A seed is written with the same layout (AppendFrame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zt::fuzz {

struct Frame {
  uint8_t channel = 0;
  std::span<const uint8_t> bytes;
};

inline std::vector<Frame> SplitFrames(const uint8_t* data, size_t size, size_t maxFrames = 64) {
  std::vector<Frame> frames;
  size_t at = 0;
  while (at + 3 <= size && frames.size() < maxFrames) {
    const uint8_t channel = data[at];
    size_t length = data[at + 1] | (static_cast<size_t>(data[at + 2]) << 8);
    at += 3;
    if (length > size - at) length = size - at;
    frames.push_back({channel, {data + at, length}});
    at += length;
  }
  return frames;
}

inline void AppendFrame(std::vector<uint8_t>& out, uint8_t channel, std::span<const uint8_t> bytes) {
  out.push_back(channel);
  out.push_back(static_cast<uint8_t>(bytes.size() & 0xff));
  out.push_back(static_cast<uint8_t>(bytes.size() >> 8));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace zt::fuzz
