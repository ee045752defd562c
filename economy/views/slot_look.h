// How a profile slot looks on the result card and the shop: its colour and its symbol
// (none for the icon).
#pragma once

#include <string_view>

#include "core/localisation/localized_text.h"
#include "economy/collection/emote_and_icon_spicy.h"
#include "engine/math.h"

namespace zt::economy::views {

struct SlotLook {
  engine::Color color;
  core::LocalizedText symbol;
};

inline const SlotLook& LookOf(EmoteAndIconSpicy slot) {
  // The game font has no emoji: the sweat and fire symbols are words until the artwork exists.
  static const SlotLook kLooks[kSlotCount] = {
      {engine::Color::FromBytes(255, 236, 160), {}},                                        // iconColor
      {engine::Color::FromBytes(255, 200, 90), {.jp = "GOOD", .en = "GOOD"}},                // goodColor
      {engine::Color::FromBytes(255, 160, 190), {.jp = "♥", .en = "♥"}},                     // heartColor
      {engine::Color::FromBytes(150, 210, 255), {.jp = "汗", .en = "Sweat", .ko = "땀"}},     // aseriColor
      {engine::Color::FromBytes(255, 130, 90), {.jp = "炎", .en = "Fire", .ko = "불"}},       // fireColor
  };
  return kLooks[SlotNumber(slot)];
}

}  // namespace zt::economy::views
