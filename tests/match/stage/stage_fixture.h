// A phone with the game scene's stage loaded: the stage objects, an "AnimalGenerator"
// object carrying MatchStage, and the catalogue's templates (the chick among them).
#pragma once

#include "core/config/local_date_time.h"

#include <chrono>
#include <ctime>
#include <memory>

#include "core/config/device_fixture.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "match/animals/animal_templates.h"
#include "match/stage/camera_controller.h"
#include "match/stage/match_stage.h"

namespace zt::match::testing {

using core::testing::DeviceSpec;

inline constexpr const char* kStageScene = "StageTestScene";

// A local time of day, as the stage's date checks read the wall clock.
inline engine::TimePoint LocalTime(int year, int month, int day, int hour, int minute, int second) {
  return *core::LocalDateTime(year, month, day, hour, minute, second);
}

struct StageWorld {
  std::shared_ptr<engine::ManualWallClock> clock;
  std::unique_ptr<engine::Runtime> rt;

  explicit StageWorld(const DeviceSpec& spec = {}, engine::TimePoint now = LocalTime(2024, 5, 1, 12, 0, 0))
      : clock(std::make_shared<engine::ManualWallClock>(now)), rt(core::testing::MakePhone(spec, clock)) {
    LoadAndRegisterAnimalTemplates(*rt);
    rt->RegisterScene(kStageScene, [](engine::Runtime& r) {
      BuildStageObjects(r);
      r.CreateObject(std::string(stage_names::kAnimalGenerator)).AddComponent<MatchStage>();
    });
  }

  platform::Stores& stores() { return core::StoresOf(*rt); }

  // Loads the stage and runs one frame so that every Start has run.
  void Load() {
    rt->LoadSceneNow(kStageScene);
    rt->Tick(1.0f / 60.0f);
  }

  MatchStage& stage() { return *rt->Find(stage_names::kAnimalGenerator)->GetComponent<MatchStage>(); }
  engine::GameObject& object(std::string_view name) { return *rt->FindIncludingInactive(name); }
  CameraController& cameraController() { return *object(stage_names::kMainCamera).GetComponent<CameraController>(); }
};

// Device shapes used across the stage tests.
inline DeviceSpec IPadSpec() { return {platform::PlatformKind::IPhone, "iPad8,1", 1668, 2388}; }
inline DeviceSpec NotchedIPhoneSpec() { return {platform::PlatformKind::IPhone, "iPhone10,3", 1125, 2436}; }
inline DeviceSpec PlainIPhoneSpec() { return {platform::PlatformKind::IPhone, "iPhone9,1", 750, 1334}; }
inline DeviceSpec AndroidSpec(int width, int height) { return {platform::PlatformKind::Android, "Pixel", width, height}; }
inline DeviceSpec DesktopSpec() { return {platform::PlatformKind::Other, "desktop", 720, 1280}; }

}  // namespace zt::match::testing
