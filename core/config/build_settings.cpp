/*
 * Keeps one BuildSettings record among a runtime's services, creating the default one when it is
 * first asked for, so a reader needs no null check.
 */
#include "core/config/build_settings.h"

#include <memory>

#include "engine/runtime.h"

namespace zt::core {

const BuildSettings& BuildSettingsOf(engine::Runtime& runtime) {
  if (const BuildSettings* settings = runtime.services().Get<BuildSettings>()) return *settings;
  return runtime.services().Set(std::make_shared<BuildSettings>());
}

void SetBuildSettings(engine::Runtime& runtime, BuildSettings settings) {
  runtime.services().Set(std::make_shared<BuildSettings>(std::move(settings)));
}

}  // namespace zt::core
