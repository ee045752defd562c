// How the title screen adapts to the device's shape and the interface language: moves and
// scales of named scene objects that the start-up applies once, at its place in the order.
// An object another menu has not built (yet) is skipped.
#pragma once

#include "core/localisation/mrx_language.h"
#include "engine/runtime.h"

namespace zt::title {

// Tablets: the platform and the two animals on it sit 100 units lower.
void LowerStageOnTablet(engine::Runtime& rt);
// Notched phones: the row of secondary buttons sits 25 units higher.
void RaiseButtonRowOnNotch(engine::Runtime& rt);
// Not Japanese: the settings and record icons move left in their buttons; German shrinks
// those two labels; the title labels take the language's title (Korean moves them apart).
void AdaptToLanguage(engine::Runtime& rt, core::MRXLanguage language);
// Tablets: the tablet play and partner buttons, the title lower and smaller, the buttons
// smaller and moved.
void AdaptToTablet(engine::Runtime& rt);
// The settings and record buttons rise into place.
void PlayEntrance(engine::Runtime& rt);
// Notched phones: the header (name, rating, icon, notice, coins) moves clear of the notch.
void LowerHeaderOnNotch(engine::Runtime& rt);

}  // namespace zt::title
