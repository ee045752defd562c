// The interface language. Its stored form (the preference "LanguageString") is the
// value's name; the current value is LocalizeManager::language.
#pragma once

namespace zt::core {

enum class MRXLanguage {
  English = 0,
  Japanese = 1,
  Deutsch = 2,
  Spanish = 3,
  Korean = 4,
  French = 5,
  Hantai = 6,  // traditional Chinese
};

}  // namespace zt::core
