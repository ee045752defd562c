// A 400×800 runtime with the animal catalogue loaded and a main camera showing ten units of
// height: the small world that the renderer's tests draw into.
#pragma once

#include <memory>

#include "engine/camera.h"
#include "engine/runtime.h"
#include "match/animals/animal_templates.h"

namespace zt::app::testing {

// Null when the catalogue cannot be loaded; `camera` is the main camera otherwise.
inline std::unique_ptr<engine::Runtime> CameraScene(engine::Camera*& camera) {
  engine::RuntimeOptions o;
  o.screenSize = {400, 800};
  auto rt = std::make_unique<engine::Runtime>(o);
  rt->log().SetSink({});
  if (!match::LoadAndRegisterAnimalTemplates(*rt)) return nullptr;
  engine::GameObject& cam = rt->CreateObject("Main Camera");
  cam.SetTag(engine::Camera::kMainCameraTag);
  camera = cam.AddComponent<engine::Camera>();
  camera->orthographicSize = 5.0f;
  return rt;
}

}  // namespace zt::app::testing
