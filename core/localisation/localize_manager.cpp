/*
 * Chooses the game's language from the stored name and falls back to the device's language when
 * that name is not recognised. One table serves both directions, from text to language and back.
 */
#include "core/localisation/localize_manager.h"

#include <array>
#include <utility>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"

namespace zt::core {

namespace {

// These texts are matched exactly, case included, against what the device has stored; after
// renaming one, a device holding the old text gets the system language instead.
constexpr std::array<std::pair<MRXLanguage, std::string_view>, 7> kStoredNames{{
    {MRXLanguage::English, "English"},
    {MRXLanguage::Japanese, "Japanese"},
    {MRXLanguage::Deutsch, "Deutsch"},
    {MRXLanguage::Spanish, "Spanish"},
    {MRXLanguage::Korean, "Korean"},
    {MRXLanguage::French, "French"},
    {MRXLanguage::Hantai, "Hantai"},
}};

}  // namespace

void LocalizeManager::LoadMrxLanguage() {
  language = stringToMrxLanguage(keys::Read(StoresOf(runtime()), keys::LanguageString));
}

MRXLanguage LocalizeManager::stringToMrxLanguage(std::string_view str) const {
  for (const auto& [lang, name] : kStoredNames)
    if (name == str) return lang;
  return mrxLanguageFromSystemDefault();
}

std::string_view LocalizeManager::mrxLanguageToString(MRXLanguage lang) {
  for (const auto& [value, name] : kStoredNames)
    if (value == lang) return name;
  return "English";
}

MRXLanguage LocalizeManager::mrxLanguageFromSystemDefault() const {
  return FromSystemLanguage(DeviceOf(runtime()).systemLanguage);
}

// Spanish, French and Hantai never come from here: a device set to French starts in English, and
// only a stored name selects those three.
MRXLanguage LocalizeManager::FromSystemLanguage(platform::SystemLanguage system) {
  switch (system) {
    case platform::SystemLanguage::Japanese: return MRXLanguage::Japanese;
    case platform::SystemLanguage::German: return MRXLanguage::Deutsch;
    case platform::SystemLanguage::Korean: return MRXLanguage::Korean;
    default: return MRXLanguage::English;
  }
}

}  // namespace zt::core
