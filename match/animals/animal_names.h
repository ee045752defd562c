// The names shown on the animal-name label: by template name in the four interface
// languages, and the legacy by-number table used against a client that publishes no
// numbering version.
#pragma once

#include <string_view>

#include "core/localisation/mrx_language.h"

namespace zt::match {

// The display name of a template ("animal0".."animal99") in the interface language:
// Korean, German and Japanese have their own column, every other language shows English.
// Empty for an unknown template name and for a number without a name in that language.
std::string_view DisplayNameForTemplate(std::string_view templateName, core::MRXLanguage language);
std::string_view DisplayNameForAnimalNumber(int animalNum, core::MRXLanguage language);

// Legacy naming by number, for animals 0 to 14 only; empty otherwise. `version` is the
// opponent's numbering version, which every version of the legacy table ignores.
std::string_view ReturnAnimalNameEnglishFromAnimalNum(int num, int version);
std::string_view ReturnAnimalNameDeutschFromAnimalNum(int num, int version);
std::string_view ReturnAnimalNameJapaneseFromAnimalNum(int num, int version);
// The legacy label text: empty in an event match; Japanese for a Japanese interface,
// German for German and English for every other language, Korean included.
std::string_view ReturnAnimalNameFromAnimalNum(int num, int version, core::MRXLanguage language,
                                               bool isEventMatch);

}  // namespace zt::match
