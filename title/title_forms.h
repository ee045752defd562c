// The request form behind the settings panel's request buttons (phone and tablet variants).
#pragma once

namespace zt::engine {
class GameObject;
class Runtime;
}

namespace zt::title {

// Builds the form on `canvas` (in screen pixels), closed, and binds the settings' buttons.
void BuildTitleForms(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::title
