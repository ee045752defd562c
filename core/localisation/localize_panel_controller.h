// The language buttons of the settings: stores the choice and reloads the title scene so
// that every localised element of it applies the new language.
#pragma once

#include <string_view>

#include "core/localisation/mrx_language.h"
#include "engine/component.h"

namespace zt::core {

class LocalizePanelController final : public engine::Component {
 public:
  static constexpr float kReloadDelay = 0.2f;  // seconds
  static constexpr std::string_view kTitleScene = "TitleScene";

  // 1 Japanese, 2 Deutsch, 3 Korean, any other value English.
  void LanguageButtonPressed(int n);

  static MRXLanguage LanguageOfButton(int n);
};

}  // namespace zt::core
