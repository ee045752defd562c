// How a profile slot looks on the result card and the shop: its colour and its symbol
// (none for the icon).
#pragma once

#include <string_view>

#include "economy/collection/emote_and_icon_spicy.h"
#include "engine/math.h"

namespace zt::economy::views {

struct SlotLook {
  engine::Color color;
  std::string_view symbol;
};

inline const SlotLook& LookOf(EmoteAndIconSpicy slot) {
  static constexpr SlotLook kLooks[kSlotCount] = {
      {engine::Color::FromBytes(255, 236, 160), ""},       // iconColor
      {engine::Color::FromBytes(255, 200, 90), "GOOD"},    // goodColor
      {engine::Color::FromBytes(255, 160, 190), "♥"},      // heartColor
      {engine::Color::FromBytes(150, 210, 255), "💦"},     // aseriColor
      {engine::Color::FromBytes(255, 130, 90), "🔥"},      // fireColor
  };
  return kLooks[SlotNumber(slot)];
}

}  // namespace zt::economy::views
