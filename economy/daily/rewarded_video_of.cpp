/*
 * Finds the runtime's rewarded-video adapter or registers one on first request, and has a pump
 * component poll whichever adapter is registered at that moment.
 */
#include "economy/daily/rewarded_video_of.h"

#include <memory>

#include "core/config/build_settings.h"
#include "engine/runtime.h"
#include "engine/singleton.h"

namespace zt::economy {

namespace {

class RewardedVideoPump final : public engine::SingletonComponent<RewardedVideoPump> {
 public:
  static constexpr std::string_view kInstanceObjectName = "RewardedVideoPump";
  void Update() override {
    if (auto* video = runtime().services().Get<platform::RewardedVideo>()) video->Poll();
  }
};

}  // namespace

platform::RewardedVideo& RewardedVideoOf(engine::Runtime& runtime) {
  // The pump is ensured before the lookup, so an adapter registered elsewhere gets polled too.
  RewardedVideoPump::Instance(runtime);
  if (auto* video = runtime.services().Get<platform::RewardedVideo>()) return *video;
  if (core::BuildSettingsOf(runtime).rewardedVideoStandIn) return UseRewardedVideoStandIn(runtime);
  return runtime.services().Set<platform::RewardedVideo>(std::make_shared<platform::NoRewardedVideo>());
}

platform::StandInRewardedVideo& UseRewardedVideoStandIn(engine::Runtime& runtime) {
  RewardedVideoPump::Instance(runtime);
  auto standIn = std::make_shared<platform::StandInRewardedVideo>();
  // The reference keeps the concrete type, while the services share ownership of the object and so
  // keep it alive after the local pointer goes.
  platform::StandInRewardedVideo& ref = *standIn;
  runtime.services().Set<platform::RewardedVideo>(standIn);
  return ref;
}

}  // namespace zt::economy
