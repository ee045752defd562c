// The backup panel as scene objects the front end draws: the panel with its normal,
// restore-input and waiting views, the backup introduction, the completion pop-up, and the
// scene's alert when it has none, all on a canvas above the title's. Texts follow the
// interface language.
#pragma once

namespace zt::engine {
class Runtime;
}

namespace zt::backup {

class BackUpAcitonManager;

// Builds everything under the object "BackUpActionManager" and returns its manager.
BackUpAcitonManager& BuildBackUpPanel(engine::Runtime& runtime);

}  // namespace zt::backup
