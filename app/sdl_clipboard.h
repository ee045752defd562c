// The desktop's clipboard through SDL: where the friend menu's invitation goes on a machine
// without a share sheet. Needs SDL's video subsystem, which the game's window starts.
#pragma once

#include "platform/clipboard.h"

namespace zt::app {

class SdlClipboard final : public platform::Clipboard {
 public:
  bool SetText(std::string_view text) override;
};

}  // namespace zt::app
