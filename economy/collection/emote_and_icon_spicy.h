// The five profile slots an animal can be owned in: the icon and the four emotes.
#pragma once

#include <array>
#include <string_view>

namespace zt::economy {

enum class EmoteAndIconSpicy : int { Icon = 0, GOOD = 1, Heart = 2, Aseri = 3, Fire = 4 };

inline constexpr int kSlotCount = 5;
inline constexpr std::array<EmoteAndIconSpicy, kSlotCount> kAllSlots = {
    EmoteAndIconSpicy::Icon, EmoteAndIconSpicy::GOOD, EmoteAndIconSpicy::Heart, EmoteAndIconSpicy::Aseri,
    EmoteAndIconSpicy::Fire};

// A slot number from outside (a report, a cell); anything outside 1 to 4 is the icon.
constexpr EmoteAndIconSpicy SlotFromNumber(int n) {
  return n >= 1 && n <= 4 ? static_cast<EmoteAndIconSpicy>(n) : EmoteAndIconSpicy::Icon;
}
constexpr int SlotNumber(EmoteAndIconSpicy s) { return static_cast<int>(s); }

}  // namespace zt::economy
