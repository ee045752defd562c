// The link settings of a runtime's build, as the link reader takes them.
#pragma once

#include "title/links/friend_link.h"

namespace zt::engine {
class Runtime;
}

namespace zt::title {

LinkSettings LinkSettingsOf(engine::Runtime& runtime);

}  // namespace zt::title
