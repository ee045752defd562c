// Builds the shop ("ShopPanel") on the title's canvas: the counters, the normal view with
// the entry to the gem trade, and the trade view (whose offers come with the trade shop).
#pragma once

#include <string_view>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "title/shop_panel/shop_menu_director.h"

namespace zt::title {

inline constexpr std::string_view kShopPanelName = "ShopPanel";

ShopMenuDirector& BuildShopPanel(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::title
