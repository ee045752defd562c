// The scene's shared alert with a backup text in the interface's language (its Japanese
// for a Japanese interface, else the English, Korean or German one).
#pragma once

#include <functional>
#include <string>

#include "core/localisation/localized_text.h"

namespace zt::engine {
class Runtime;
}

namespace zt::backup {

// False, with a log line, when the scene has no alert.
bool ShowAlert(engine::Runtime& runtime, const core::LocalizedText& text, std::function<void()> onOk = {});
bool ShowAlert(engine::Runtime& runtime, const std::string& jp, const std::string& other, std::function<void()> onOk = {});
// With a close button: OK runs `onYes`, close does nothing.
bool ShowQuestion(engine::Runtime& runtime, const core::LocalizedText& text, std::function<void()> onYes);

}  // namespace zt::backup
