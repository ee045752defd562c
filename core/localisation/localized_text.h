// Texts written in code, chosen by the interface language: Japanese for a Japanese
// interface, English for every other, with optional Korean and German variants.
//   ShowText(Localized(rt, {.jp = "接続エラー", .en = "Connection error", .ko = "접속 오류"}));
#pragma once

#include <string>
#include <string_view>

#include "core/localisation/mrx_language.h"

namespace zt::engine {
class Runtime;
}

namespace zt::core {

struct LocalizedText {
  std::string_view jp;
  std::string_view en;
  std::string_view ko = {};  // empty: Korean shows the English text
  std::string_view de = {};  // empty: German shows the English text

  std::string_view For(MRXLanguage language) const;
};

// The text for the runtime's interface language (LocalizeManager::language).
std::string Localized(engine::Runtime& runtime, const LocalizedText& text);
// Shorthand for the common Japanese-or-English pair.
std::string Localized(engine::Runtime& runtime, std::string_view jp, std::string_view en);
// True when the runtime's interface language is Japanese.
bool IsJapaneseInterface(engine::Runtime& runtime);

}  // namespace zt::core
