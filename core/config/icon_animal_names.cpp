/*
 * Looks up an icon animal's name in a table of four languages. The icon number decides which
 * language setting counts: up to 16 it is the interface language alone, while from 17 on the
 * system language is weighed against a German interface.
 */
#include "core/config/icon_animal_names.h"

#include <array>

namespace zt::core {

namespace {

struct IconAnimalNameRow {
  std::string_view english;
  std::string_view japanese;
  std::string_view german;
  std::string_view korean;
};

// The row's position is the icon number, so the order must not change: Giraffe is 0 and Kangaroo
// is 20. A missing row would still compile and leave empty names at the end.
constexpr std::array<IconAnimalNameRow, kIconAnimalCount> kNames{{
    {"Giraffe", "キリン", "Giraffe", "기린"},
    {"Hippopotamus", "カバ", "Nilpferd", "하마"},
    {"Alpaca", "アルパカ", "Alpaka", "알파카"},
    {"Capybara", "カピバラ", "Capybara", "캐피바라"},
    {"Polar bear", "ホッキョクグマ", "Eisbär", "북극곰"},
    {"Panda", "パンダ", "Panda", "판다"},
    {"Cow", "ウシ", "Kuh", "소"},
    {"Cheetah", "チーター", "Gepard", "치타"},
    {"Sea turtle", "ウミガメ", "Meeresschildkröte", "바다거북"},
    {"Penguin", "ペンギン", "Pinguin", "펭귄"},
    {"Camel", "ラクダ", "Kamel", "낙타"},
    {"Lion", "ライオン", "Löwe", "라이온"},
    {"Zebra", "シマウマ", "Zebra", "얼룩말"},
    {"Elephant", "ゾウ", "Elefant", "코끼리"},
    {"Goat", "ヤギ", "Ziege", "염소"},
    {"Reindeer", "トナカイ", "Rentier", "순록"},
    {"Horse", "ウマ", "Pferd", "말"},
    {"Leopard", "ヒョウ", "Leopard", "표범"},
    {"Gorilla", "ゴリラ", "Gorilla", "고릴라"},
    {"Shoebill", "ハシビロコウ", "Schuhschnabel", "넓적부리황새"},
    {"Kangaroo", "カンガルー", "Känguru", "캥거루"},
}};

// The animals added last were named by the system language, not the interface language.
constexpr int kFirstSystemLanguageIcon = 17;

}  // namespace

std::string_view IconAnimalName(int iconNumber, MRXLanguage interfaceLanguage,
                                platform::SystemLanguage systemLanguage) {
  if (iconNumber < 0 || iconNumber >= kIconAnimalCount) return "No name";
  const IconAnimalNameRow& row = kNames[static_cast<size_t>(iconNumber)];

  if (iconNumber < kFirstSystemLanguageIcon) {
    switch (interfaceLanguage) {
      case MRXLanguage::Japanese: return row.japanese;
      case MRXLanguage::Deutsch: return row.german;
      case MRXLanguage::Korean: return row.korean;
      default: return row.english;
    }
  }

  const bool germanInterface = interfaceLanguage == MRXLanguage::Deutsch;
  const bool japaneseSystem = systemLanguage == platform::SystemLanguage::Japanese;
  // Tested first, so a Korean system gets the Korean name even under a German interface.
  if (systemLanguage == platform::SystemLanguage::Korean) return row.korean;
  if (iconNumber <= 18) {
    // For 17 and 18 the English word is also the German one.
    return japaneseSystem && !germanInterface ? row.japanese : row.english;
  }
  // Only 19 and 20 get here. For 19, a German interface gives "Schuhschnabel" even on a Japanese
  // system, and a Japanese interface on an English system gives "Shoebill".
  if (germanInterface) return row.german;
  return japaneseSystem ? row.japanese : row.english;
}

}  // namespace zt::core
