// Which of the 32 object layers collide with which. Symmetric; every pair collides until
// told otherwise. Queries take a mask of layer bits instead.
#pragma once

#include <array>
#include <cstdint>

namespace zt::engine {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
constexpr uint32_t LayerBit(int layer) { return IsValidLayer(layer) ? (1u << layer) : 0u; }

class LayerCollisionMatrix {
 public:
  LayerCollisionMatrix() { rows_.fill(kAllLayers); }

  // Both layers must be valid (IsValidLayer); the caller checks.
  void Set(int a, int b, bool collide) {
    if (collide) {
      rows_[Index(a)] |= LayerBit(b);
      rows_[Index(b)] |= LayerBit(a);
    } else {
      rows_[Index(a)] &= ~LayerBit(b);
      rows_[Index(b)] &= ~LayerBit(a);
    }
  }
  bool Get(int a, int b) const { return (rows_[Index(a)] & LayerBit(b)) != 0; }
  uint32_t Row(int layer) const { return rows_[Index(layer)]; }

 private:
  static size_t Index(int layer) { return static_cast<size_t>(IsValidLayer(layer) ? layer : 0); }
  std::array<uint32_t, kLayerCount> rows_{};
};

}  // namespace zt::engine
