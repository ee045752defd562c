/*
 * Holds one constant table from picture name to placeholder look, and two ways to read it: a
 * lookup by name and a view of the whole table. Both hand out references into static storage, so
 * callers neither free nor copy anything and may keep the result for the life of the program. The
 * table is built from literals and does not change at run time.
 */
#include "app/frontend/sprite_looks.h"

#include <array>
#include <utility>

namespace zt::app {

namespace {

using engine::Color;

// Channels are bytes from 0 to 255, and leaving out the fourth gives an opaque colour. In the
// table below, the values after the colour are shape, caption, icon and ink; those left off the
// end keep SpriteLook's defaults. So "change_notice" names an ink to get green arrows on
// near-white, while "change_button" stays with white arrows.
constexpr Color Rgb(int r, int g, int b, int a = 255) { return Color::FromBytes(r, g, b, a); }

// A plain array: a new look is one more line, with no count to keep in step.
const std::pair<std::string_view, SpriteLook> kLooks[] = {
    {"dai", {Rgb(121, 85, 58), LookShape::RoundedRect, {}}},
    {"ice_dai", {Rgb(200, 236, 250), LookShape::RoundedRect, {}}},
    {"ice_block", {Rgb(170, 220, 245), LookShape::Rect, {}}},
    {"water", {Rgb(30, 110, 200, 210), LookShape::Rect, {}}},
    {"sun", {Rgb(255, 214, 80), LookShape::Ellipse, {}}},
    {"moon", {Rgb(250, 246, 210), LookShape::Ellipse, {}}},
    {"moon_back", {Rgb(60, 70, 110, 120), LookShape::Ellipse, {}}},
    {"star", {Rgb(255, 255, 230), LookShape::Ellipse, {}}},
    {"clouds", {Rgb(255, 255, 255, 170), LookShape::Ellipse, {}}},
    {"cloud", {Rgb(255, 255, 255, 200), LookShape::Ellipse, {}}},
    {"christmas_tree", {Rgb(40, 140, 70), LookShape::Rect, {}}},
    {"christmas_snowman", {Rgb(245, 250, 255), LookShape::Ellipse, {}}},
    {"rotate_button", {Rgb(255, 160, 40), LookShape::Ellipse, {}, LookIcon::RotateArrow}},
    {"rotate_button_hold", {Rgb(255, 160, 40), LookShape::Ellipse, {}, LookIcon::HoldRotateArrow}},
    {"change_button", {Rgb(80, 200, 120), LookShape::Ellipse, {}, LookIcon::SwapArrows}},
    {"change_notice", {Rgb(255, 255, 255, 230), LookShape::RoundedRect, {}, LookIcon::SwapArrows, Rgb(80, 200, 120)}},
    {"back_button", {Rgb(90, 110, 140), LookShape::RoundedRect, "←"}},
    {"emote_button", {Rgb(200, 235, 255), LookShape::Ellipse, {}, LookIcon::Chick}},
    {"connection_button", {Rgb(230, 80, 80), LookShape::RoundedRect, "!"}},
    {"opponent_turn", {Rgb(40, 50, 70, 160), LookShape::RoundedRect, {}}},
    {"banner_me", {Rgb(255, 140, 60, 230), LookShape::RoundedRect, {}}},
    {"banner_opponent", {Rgb(70, 140, 230, 230), LookShape::RoundedRect, {}}},
    {"result_panel", {Rgb(30, 40, 60, 220), LookShape::RoundedRect, {}}},
    {"review_alert", {Rgb(255, 255, 255, 240), LookShape::RoundedRect, {}}},
    {"review_yes", {Rgb(255, 160, 40), LookShape::RoundedRect, {}}},
    {"end_retry", {Rgb(255, 160, 40), LookShape::RoundedRect, {}}},
    {"end_title", {Rgb(90, 110, 140), LookShape::RoundedRect, {}}},
    {"setting_icon", {Rgb(255, 255, 255), LookShape::Ellipse, "◎"}},
    // Favourite badges: the season's in bronze, silver and gold, the two events' in their colours.
    {"badge0", {Rgb(205, 127, 50), LookShape::Ellipse, "★"}},
    {"badge1", {Rgb(170, 180, 190), LookShape::Ellipse, "★"}},
    {"badge2", {Rgb(240, 190, 20), LookShape::Ellipse, "★"}},
    {"badge3", {Rgb(150, 210, 240), LookShape::Ellipse, "▲"}},
    {"badge4", {Rgb(90, 170, 230), LookShape::Ellipse, "▲"}},
    {"badge5", {Rgb(40, 110, 210), LookShape::Ellipse, "▲"}},
    {"badge6", {Rgb(150, 200, 110), LookShape::Ellipse, "♦"}},
    {"badge7", {Rgb(90, 160, 80), LookShape::Ellipse, "♦"}},
    {"badge8", {Rgb(40, 120, 60), LookShape::Ellipse, "♦"}},
    {"leaderboard_panel", {Rgb(250, 244, 228), LookShape::RoundedRect, {}}},
    {"leaderboard_button", {Rgb(255, 255, 255), LookShape::RoundedRect, {}}},
    {"emote_good", {Rgb(255, 200, 50), LookShape::Ellipse, "★"}},
    {"emote_heart", {Rgb(255, 110, 150), LookShape::Ellipse, "♥"}},
    {"emote_water", {Rgb(120, 190, 255), LookShape::Ellipse, "…"}},
    {"emote_fire", {Rgb(255, 110, 40), LookShape::Ellipse, "!!"}},
};

}  // namespace

// The span takes its length from the array, so a line added to the table is included without
// further change.
std::span<const std::pair<std::string_view, SpriteLook>> SpriteLooks() { return kLooks; }

// Compares whole names, case included: "badge3" finds its line, while "badge" gives nullptr. If a
// name stood in the table twice, the first line would win.
const SpriteLook* FindSpriteLook(std::string_view sprite) {
  // Bound by reference on purpose: the address returned must be that of the table's element, not
  // of a copy that ends with the loop.
  for (const auto& [name, look] : kLooks)
    if (name == sprite) return &look;
  return nullptr;
}

}  // namespace zt::app
