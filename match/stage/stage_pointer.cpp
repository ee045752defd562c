/*
 * Turns touch or mouse input into one PointerState: touches win over the mouse, and only the first
 * touch counts. The interface is tested only while held, so overInterface stays false on release.
 */
#include "match/stage/stage_pointer.h"

#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/ui/interface_raycast.h"

namespace zt::match {

PointerState ReadPointer(engine::Runtime& runtime) {
  const engine::Input& input = runtime.input();
  PointerState p;
  if (input.touchCount() > 0) {
    const engine::Touch& t = input.touches().front();
    p.held = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
    p.screenPosition = t.position;
  } else {
    p.held = input.GetMouseButton(0);
    p.screenPosition = input.mousePosition();
  }
  if (p.held) p.overInterface = engine::IsPointerOverInterface(runtime, p.screenPosition);
  return p;
}

}  // namespace zt::match
