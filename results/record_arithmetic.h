// Counter arithmetic of the stored records. The values come back from a store a player can
// restore from a backup, so an increment at the end of the int range must not be undefined
// behaviour: it wraps around as a two's-complement 32-bit integer does.
#pragma once

#include <cstdint>

namespace zt::results {

inline int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)));
}

}  // namespace zt::results
