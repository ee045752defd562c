// Pointer hits on the interface: which element lies under a screen point, whether the
// pointer is over the interface at all (the game ignores world taps there), and a click at a
// point as the front end delivers it. Only active, enabled raycast targets under an enabled
// canvas count; the topmost is the one drawn last (engine/ui/draw_order.h).
#pragma once

#include "engine/math.h"

namespace zt::engine {

class Graphic;
class Runtime;

// The topmost raycast target at `screenPoint` (pixels, origin bottom left), or nullptr.
Graphic* RaycastInterface(Runtime& runtime, Vec2 screenPoint);
bool IsPointerOverInterface(Runtime& runtime, Vec2 screenPoint);
// Clicks the button, toggle or input field that owns the topmost target at the point (the
// target's object or its nearest ancestor with one). False when nothing took the click.
bool ClickInterfaceAt(Runtime& runtime, Vec2 screenPoint);

}  // namespace zt::engine
