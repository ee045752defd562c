/*
 * Holds the artwork table for the animal icons and the corrections for placing each one. All
 * lookups take the same animal number: address and offset come from the table, while scale and
 * rotation list just the exceptions to a default. Each function accepts any number and falls back
 * to a neutral or default value.
 */
#include "economy/profile/emote_icon_images.h"

#include <array>

namespace zt::economy {

namespace {

struct IconEntry {
  std::string_view address;
  engine::Vec2 offset;
};

// The position in the table is the animal number, so entries must not be reordered or inserted in
// the middle: the shop prices and the cases below rely on the same numbers. Number 17, for
// example, is leopard2.png.
constexpr std::array<IconEntry, kIconAnimalCount> kIcons = {{
    {"Assets/EmoteImages/kirin_y.png", {4.0f, -6.0f}},
    {"Assets/EmoteImages/kaba_034a_H.png", {-6.5f, -5.7f}},
    {"Assets/EmoteImages/alpaca2.png", {-14.4f, -27.0f}},
    {"Assets/EmoteImages/kapibara.png", {4.0f, -19.0f}},
    {"Assets/EmoteImages/sirokuma.png", {7.0f, -27.0f}},
    {"Assets/EmoteImages/pandaicon.png", {5.6f, -14.0f}},
    {"Assets/EmoteImages/cowemote.png", {-14.0f, -6.0f}},
    {"Assets/Emote_new_images/cheeter_emote.png", {16.0f, -8.8f}},
    {"Assets/Emote_new_images/090a_H.png", {11.7f, -14.0f}},
    {"Assets/Emote_new_images/penguin_emo.png", {3.7f, -50.1f}},
    {"Assets/Emote_new_images/camel_emote2.png", {-11.9f, -17.2f}},
    {"Assets/Emote_new_images/lion_emote.png", {15.6f, -22.5f}},
    {"Assets/Emote_new_images/zebra2_emote.png", {-24.0f, 0.8f}},
    {"Assets/Emote_new_images/asiazou_emote.png", {-13.0f, -40.7f}},
    {"Assets/Emote_new_images/goat_emote.png", {0.0f, -0.4f}},
    {"Assets/Emote_new_images/tona_emote.png", {-15.1f, 2.758f}},
    {"Assets/Emote_new_images/uma_emote.png", {-8.6f, -11.2f}},
    {"Assets/emote_bluegem_resize/leopard2.png", {-1.7f, -3.2f}},
    {"Assets/emote_bluegem_resize/gorilla_emote.png", {1.0f, -33.4f}},
    {"Assets/emote_bluegem_resize/hashibirokou_emote.png", {-2.0f, -28.4f}},
    {"Assets/emote_bluegem_resize/kangaroo_emote.png", {-19.0f, -12.3f}},
}};

bool Known(int animal) { return animal >= 0 && animal < kIconAnimalCount; }

}  // namespace

std::string_view IconAddress(int animal) { return Known(animal) ? kIcons[animal].address : std::string_view{}; }
engine::Vec2 IconOffset(int animal) { return Known(animal) ? kIcons[animal].offset : engine::Vec2{}; }

// Unlike the offset, an unknown number does not give zero here but the common scale of 1.1.
engine::Vec2 IconCustomScale(int animal) {
  switch (animal) {
    case 5: case 20: return {1.0f, 1.0f};
    case 6: return {0.9f, 0.9f};
    case 8: case 9: case 13: return {1.3f, 1.3f};
    case 10: return {1.1f, 1.1f};
    // The negative x mirrors the picture while its size stays 1.2 both ways; 14 and 15 do the same
    // at 1.1.
    case 12: return {-1.2f, 1.2f};
    case 14: case 15: return {-1.1f, 1.1f};
    case 16: return {0.95f, 0.95f};
    case 18: return {1.2f, 1.2f};
    default: return {1.1f, 1.1f};
  }
}

float IconRotation(int animal) {
  if (animal == 10) return 18.0f;
  if (animal == 15) return 9.0f;
  return 0.0f;
}

}  // namespace zt::economy
