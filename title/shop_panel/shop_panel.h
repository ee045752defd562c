// Builds the shop ("ShopPanel") on the title's canvas: the counters and the entry to the
// gem trade.
#pragma once

#include <string_view>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "title/shop_panel/shop_menu_director.h"

namespace zt::title {

inline constexpr std::string_view kShopPanelName = "ShopPanel";

ShopMenuDirector& BuildShopPanel(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::title
