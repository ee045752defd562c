// The interface language of one device for the whole run. It is read from the stored
// choice when the single instance comes to life (the system language on a fresh install)
// and changes only through the language panel, which reloads the title scene.
#pragma once

#include <string>
#include <string_view>

#include "core/localisation/mrx_language.h"
#include "engine/singleton.h"
#include "platform/device.h"

namespace zt::core {

class LocalizeManager final : public engine::SingletonComponent<LocalizeManager> {
 public:
  static constexpr std::string_view kInstanceObjectName = "LocalizeManager";

  MRXLanguage language = MRXLanguage::English;

  // language = the stored "LanguageString", or the system default when it names no language.
  void LoadMrxLanguage();
  // The language whose stored name equals `str` exactly, else the system default.
  MRXLanguage stringToMrxLanguage(std::string_view str) const;
  // A value outside Japanese..Hantai is stored as "English".
  static std::string_view mrxLanguageToString(MRXLanguage lang);
  MRXLanguage mrxLanguageFromSystemDefault() const;
  // Japanese, English, German and Korean systems have their own interface; others get English.
  static MRXLanguage FromSystemLanguage(platform::SystemLanguage system);

 protected:
  void OnInstanceAwake() override { LoadMrxLanguage(); }
};

}  // namespace zt::core
