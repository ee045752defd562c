/*
 * Picks one variant of a text by language and returns it as a string of its own. Both Localized
 * overloads go through For, so the fallback to English is decided in one place.
 */
#include "core/localisation/localized_text.h"

#include "core/localisation/localize_manager.h"

namespace zt::core {

std::string_view LocalizedText::For(MRXLanguage language) const {
  switch (language) {
    case MRXLanguage::Japanese: return jp;
    case MRXLanguage::Korean: return ko.empty() ? en : ko;
    case MRXLanguage::Deutsch: return de.empty() ? en : de;
    // French, Spanish and Hantai end up here too.
    default: return en;
  }
}

std::string Localized(engine::Runtime& runtime, const LocalizedText& text) {
  return std::string(text.For(LocalizeManager::Instance(runtime).language));
}

std::string Localized(engine::Runtime& runtime, std::string_view jp, std::string_view en) {
  return Localized(runtime, LocalizedText{.jp = jp, .en = en});
}

bool IsJapaneseInterface(engine::Runtime& runtime) {
  return LocalizeManager::Instance(runtime).language == MRXLanguage::Japanese;
}

}  // namespace zt::core
