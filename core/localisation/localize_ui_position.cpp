/*
 * Chooses between two scene-set positions once, in Awake; the language chosen in the panel plays
 * no part.
 */
#include "core/localisation/localize_ui_position.h"

#include "core/services.h"
#include "engine/transform.h"

namespace zt::core {

void LocalizeUIPosition::Awake() {
  const bool japaneseSystem = DeviceOf(runtime()).systemLanguage == platform::SystemLanguage::Japanese;
  transform().SetLocalPosition(japaneseSystem ? localPositionJP : localPositionEN);
}

}  // namespace zt::core
