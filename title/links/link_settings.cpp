/*
 * Copies the three link fields out of the build settings, so the result does not depend on them
 * afterwards.
 */
#include "title/links/link_settings.h"

#include "core/config/build_settings.h"

namespace zt::title {

LinkSettings LinkSettingsOf(engine::Runtime& runtime) {
  const core::BuildSettings& s = core::BuildSettingsOf(runtime);
  return {s.gameLinkAddress, s.appLinkScheme, s.partnerLinkMarker};
}

}  // namespace zt::title
