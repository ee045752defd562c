/*
 * Looks the record up in the runtime's services and registers a default-valued one when none is
 * found.
 */
#include "core/config/mspo_config.h"

#include <memory>

#include "engine/runtime.h"

namespace zt::core {

MspoConfig& MspoConfig::Of(engine::Runtime& runtime) {
  if (MspoConfig* config = runtime.services().Get<MspoConfig>()) return *config;
  return runtime.services().Set(std::make_shared<MspoConfig>());
}

}  // namespace zt::core
