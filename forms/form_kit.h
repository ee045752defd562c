// The pieces both forms are built from besides core/ui/pop_up_panel.h's labels and buttons: the
// pop-up, a text field, and the post of a form's fields with its answer on the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/localisation/localized_text.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "platform/http.h"

namespace zt::engine {
class Runtime;
class Label;
class InputField;
}

namespace zt::forms::kit {

// The pop-up's root, named `name`, under `canvas` (see core/ui/pop_up_panel.h); returns the
// panel to fill, in reference units.
engine::GameObject& PopUpPanel(engine::Runtime& rt, engine::GameObject& canvas, std::string name, engine::Vec2 size);
engine::InputField& Field(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 at,
                          engine::Vec2 size, int characterLimit);
void SetText(const engine::ObjectRef& ref, std::string_view text);
std::string TextOf(const engine::ObjectRef& ref);

// Posts the fields as a form to `url`; `done(ok)` runs on the main thread, never after
// `owner` is gone. No HTTP client counts as a failure.
void PostForm(engine::Runtime& rt, const engine::ObjectRef& owner, const std::string& url, platform::HttpFields fields,
              std::function<void(bool ok)> done);

}  // namespace zt::forms::kit
