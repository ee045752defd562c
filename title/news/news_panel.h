// Builds the news panel ("NewsPanel") on the title's canvas: the season cell, the cells of
// a Japanese interface and of the others with their links, and the recording switch.
#pragma once

#include <string_view>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "title/news/news_manager.h"

namespace zt::title {

// The title opens the news by this name at start-up.
inline constexpr std::string_view kNewsPanelName = "NewsObjects";

NewsManager& BuildNewsPanel(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::title
