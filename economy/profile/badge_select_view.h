// The badge screen: the nine badges, lit once earned, and the three favourite slots. A tap
// on a slot selects it; a tap on an earned badge puts it there; "remove" empties it.
#pragma once

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::economy {

class BadgeSelectView final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "BadgeSelectView";
  int selectedSlot = 0;

  void Show();
  void Close();
  void SelectSlot(int slot);
  // Only an earned badge, or -1, reaches the favourites.
  void BadgePressed(int badge);
  void Refresh();
};

BadgeSelectView& BuildBadgeSelectView(engine::Runtime& rt);

}  // namespace zt::economy
