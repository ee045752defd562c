// Touch and mouse input of the active player: drag the hanging animal sideways and drop it.
// Touch devices (Android, iPhone, iPad) read the touches; every other platform the mouse.
#include <cstddef>

#include "core/services.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/ui/interface_raycast.h"
#include "match/animal_generator.h"

namespace zt::match {

namespace {

bool IsTouchDevice(const platform::DeviceInfo& device) { return device.platform != platform::PlatformKind::Other; }

}  // namespace

float AnimalGenerator::ScreenToWorldX(engine::Vec2 screen) const {
  const engine::Camera* camera = engine::Camera::Main(runtime());
  return camera ? camera->ScreenToWorldPoint(screen).x : screen.x;
}

void AnimalGenerator::InputStep() {
  engine::Runtime& rt = runtime();
  const engine::Input& in = rt.input();
  if (IsTouchDevice(core::DeviceOf(rt))) {
    if (in.touchCount() == 0) return;
    const engine::Touch& t0 = in.touches()[0];
    if (t0.phase == engine::TouchPhase::Moved && myTurn() && OwnTopAnimal()) {
      // With two fingers down the higher one steers.
      engine::Vec2 pointer = t0.position;
      if (in.touchCount() >= 2 && in.touches()[1].position.y > pointer.y) pointer = in.touches()[1].position;
      if (!engine::IsPointerOverInterface(rt, t0.position)) DragTopAnimalTo(ScreenToWorldX(pointer));
    }
    if (t0.phase == engine::TouchPhase::Ended && !engine::IsPointerOverInterface(rt, t0.position))
      DropTopAnimalTouch(ScreenToWorldX(t0.position));
    return;
  }
  const engine::Vec2 mouse = in.mousePosition();
  if (in.GetMouseButton(0) && !engine::IsPointerOverInterface(rt, mouse)) DragTopAnimalTo(ScreenToWorldX(mouse));
  if (in.GetMouseButtonUp(0) && !engine::IsPointerOverInterface(rt, mouse)) DropTopAnimalMouse(ScreenToWorldX(mouse));
}

}  // namespace zt::match
