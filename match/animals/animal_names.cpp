/*
 * Gives the name of an animal in the player's language from two separate tables. The current one
 * is reached by number through an index built at compile time, or by template name after its
 * number has been parsed out. The older one covers just the first numbers and is read by position.
 * A number without a name gives an empty view. The views refer to string literals, so callers may
 * keep them.
 */
#include "match/animals/animal_names.h"

#include <array>
#include <charconv>

namespace zt::match {

namespace {

using core::MRXLanguage;

// One name per interface language. The order matters, because the rows fill the columns by
// position.
struct Names {
  std::string_view japanese, english, german, korean;
};

// Species shared by several numbers.
constexpr Names kGiraffe{"キリン", "Giraffe", "Giraffe", "기린"};
// Shared by numbers 5 and 81, so an edit here renames both.
constexpr Names kPolarBear{"ホッキョクグマ", "Polar bear", "Eisbär", "북극곰"};
constexpr Names kCamel{"ラクダ", "Camel", "Kamel", "낙타"};
constexpr Names kPanda{"パンダ", "Panda", "Panda", "판다"};
constexpr Names kHippo{"カバ", "Hippopotamus", "Nilpferd", "하마"};
constexpr Names kGorilla{"ゴリラ", "Gorilla", "Gorilla", "고릴라"};
// Six numbers use this name: 20 and 46 to 50.
constexpr Names kCow{"ウシ", "Cow", "Kuh", "소"};
constexpr Names kOstrich{"ダチョウ", "Ostrich", "Strauß", "타조"};
constexpr Names kLion{"ライオン（オス）", "Lion（male）", "Löwe", "라이온"};
constexpr Names kAlpaca{"アルパカ", "Alpaca", "Alpaka", "알파카"};
constexpr Names kHorse{"ウマ", "Horse", "Pferd", "말"};
constexpr Names kTriceratops{"トリケラトプス", "Triceratops", "Triceratops", "트리케라톱스"};

// Carries its number explicitly because the numbering has gaps, such as 32, 37 and 57 to 74.
struct Row {
  int num;
  Names names;
};

// The order of rows is free, since the index is built from num. Each num must lie in 0 to 99 and
// appear once; with a repeat, the later row would win.
constexpr Row kRows[] = {
    {0, {"アジアゾウ", "Asian elephant", "Elefant", "아시아 코끼리"}},
    {1, {"トラ", "Tiger", "Tiger", "호랑이"}},
    {2, kGiraffe},
    {3, {"シマウマ", "Zebra", "Zebra", "얼룩말"}},
    {4, {"オカピ", "Okapi", "Okapi", "오카피"}},
    {5, kPolarBear},
    {6, kCamel},
    {7, kPanda},
    {8, {"サイ", "Rhinoceros", "Nashorn", "코뿔소"}},
    {9, {"ウミガメ", "Sea turtle", "Meeresschildkröte", "바다거북"}},
    {10, kHippo},
    {11, {"ヤギ", "Goat", "Ziege", "새끼 염소"}},
    {12, {"トナカイ", "Reindeer", "Rentier", "순록"}},
    {13, {"ロバ", "Donkey", "Esel", "당나귀"}},
    {14, {"ヒヨコ", "Chick", "Küken", "병아리"}},
    {15, {"メガネグマ", "Spectacled bear", "Brillenbär", "안경 곰"}},
    {16, kGorilla},
    {17, {"オリックス", "Oryx Gazella", "Oryx Gazella", "오릭스"}},
    {18, {"チーター", "Cheetah", "Gepard", "치타"}},
    {19, kGiraffe},
    {20, kCow},
    {21, kOstrich},
    {22, kLion},
    {23, {"ライオン（メス）", "Lion（female）", "Löwin", "라이온"}},
    {24, kAlpaca},
    {25, {"アフリカゾウ", "African elephant", "Elefant", "아프리카 코끼리"}},
    {26, {"カピバラ", "Capybara", "Capybara", "캐피바라"}},
    {27, {"ペンギン", "Penguin", "Pinguin", "펭귄"}},
    {28, {"ホワイトタイガー", "White tiger", "Weißer Tiger", "화이트 타이거"}},
    {29, kHippo},
    {30, {"ハリネズミ", "Hedgehog", "Igel", "고슴도치"}},
    {31, {"ミーアキャット", "Meerkat", "", ""}},
    {33, {"マレーバク", "Malayan tapir", "Malaiischer Tapir", "말레이박"}},
    {34, {"テナガザル", "Gibbon", "Gibbon", "긴팔원숭이"}},
    {35, kHorse},
    {36, {"カンガルー", "Kangaroo", "Känguru", "캥거루"}},
    {38, kCamel},
    {39, kOstrich},
    {40, {"アジアゾウ", "Asian elephant", "Elefant", "코끼리"}},
    {41, kGorilla},
    {42, {"レッサーパンダ", "Red Panda", "Roter Panda", "레서팬더"}},
    {43, {"イルカ", "Dolphin", "Delfin", "돌고래"}},
    {44, kPanda},
    {45, {"エゾヒグマ", "Brown bear", "Braunbär", "에조곰"}},
    {46, kCow},
    {47, kCow},
    {48, kCow},
    {49, kCow},
    {50, kCow},
    {51, {"スイギュウ", "Water buffalo", "Wasserbüffel", "소"}},
    {52, kLion},
    {53, {"シカ", "Deer", "Hirsch", "사슴"}},
    {54, {"ツル", "Crane", "Kran", "학"}},
    {55, {"オオカミ", "Wolf", "Wolf", "늑대"}},
    {56, kHorse},
    {75, kGiraffe},
    {76, {"インドサイ", "Indian rhino", "Indisches Nashorn", "코뿔소"}},
    {77, {"クジャク", "Peacock", "Pfau", "공작"}},
    {78, {"ハシビロコウ", "Shoebill", "Schuhschnabel", "넓적부리황새"}},
    {79, {"チンパンジー", "Chimpanzee", "Schimpanse", "침팬지"}},
    {80, {"コアラ", "Koala", "Koala", "코알라"}},
    {81, kPolarBear},
    {82, kPanda},
    {83, {"キタキツネ", "Fox", "Fuchs", "여우"}},
    {84, kAlpaca},
    {85, kGiraffe},
    {86, {"シャモア", "Chamois", "Gämse", "샤모아"}},
    {87, {"ユキヒョウ", "Snow leopard", "Schneeleopard", "눈표범"}},
    {88, {"ヒョウ", "Leopard", "Leopard", "표범"}},
    {89, {"アシカ", "Sea lion", "Seelöwe", "바다사자아과"}},
    {90, {"バーバリーシープ", "Barbary sheep", "Mähnenspringer", "바바리양 "}},
    {91, {"オニオオハシ", "Toco Toucan", "Riesentukan", "토코 투칸"}},
    {92, {"ブラキオサウルス", "Brachiosauridae", "Brachiosauridae", "브라키오사우루스"}},
    {93, {"ティラノサウルス", "Tyrannosaurus", "Tyrannosaurus", "티라노사우루스"}},
    {94, kTriceratops},
    {95, kTriceratops},
    {96, {"プラテオサウルス", "Plateosaurus", "Plateosaurus", "플라토사우루스"}},
    {97, {"パラサウロロフス", "Parasaurolophus", "Parasaurolophus", "파라사우롤로푸스"}},
    {98, {"モササウルス", "Mosasaurus", "Mosasaurus", "모사사우루스"}},
    {99, {"コンプソグナトゥス", "Compsognathus", "Compsognathus", "콤소그나투스"}},
};

// The highest number a row may use; it sets the size of the index and the upper limit of the
// lookup.
constexpr int kMaxAnimalNumber = 99;

// Slots start as null and stay so for numbers without a row, which the lookup tests for. The
// pointers refer to the rows themselves, which exist for the whole run.
constexpr std::array<const Names*, kMaxAnimalNumber + 1> BuildIndex() {
  std::array<const Names*, kMaxAnimalNumber + 1> index{};
  for (const Row& row : kRows) index[static_cast<size_t>(row.num)] = &row.names;
  return index;
}

// Built by the compiler, so a row number outside the array stops the build instead of writing out
// of bounds at run time.
constexpr auto kIndex = BuildIndex();

// The legacy table; it differs from the current one only in its German elephant.
struct LegacyNames {
  // There is no Korean column here, unlike in Names.
  std::string_view japanese, english, german;
};

// Korean interfaces read the English column.
constexpr LegacyNames kLegacy[] = {
    {"アジアゾウ", "Asian elephant", "Elephant"},
    {"トラ", "Tiger", "Tiger"},
    {"キリン", "Giraffe", "Giraffe"},
    {"シマウマ", "Zebra", "Zebra"},
    {"オカピ", "Okapi", "Okapi"},
    {"ホッキョクグマ", "Polar bear", "Eisbär"},
    {"ラクダ", "Camel", "Kamel"},
    {"パンダ", "Panda", "Panda"},
    {"サイ", "Rhinoceros", "Nashorn"},
    {"ウミガメ", "Sea turtle", "Meeresschildkröte"},
    {"カバ", "Hippopotamus", "Nilpferd"},
    {"ヤギ", "Goat", "Ziege"},
    {"トナカイ", "Reindeer", "Rentier"},
    {"ロバ", "Donkey", "Esel"},
    {"ヒヨコ", "Chick", "Küken"},
};
// Position is the number in this table: 15 rows serve 0 to 14. A row inserted in the middle would
// rename every animal after it.
constexpr int kLegacyCount = static_cast<int>(std::size(kLegacy));

// Any language without a case of its own gets the English name.
std::string_view Pick(const Names& names, MRXLanguage language) {
  switch (language) {
    case MRXLanguage::Korean: return names.korean;
    case MRXLanguage::Deutsch: return names.german;
    case MRXLanguage::Japanese: return names.japanese;
    default: return names.english;
  }
}

// Null outside the table: 14 still finds the chick, 15 finds nothing.
const LegacyNames* Legacy(int num) { return num >= 0 && num < kLegacyCount ? &kLegacy[num] : nullptr; }

// "animal" + a decimal number as the game writes it (no sign, no leading zeros); -1 otherwise.
int ParseTemplateNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "animal";
  if (!name.starts_with(kPrefix)) return -1;
  const std::string_view digits = name.substr(kPrefix.size());
  // Two digits are enough for 0 to 99. "animal0" and "animal42" pass, while "animal", "animal07"
  // and "animal100" are refused.
  if (digits.empty() || digits.size() > 2 || (digits.size() > 1 && digits[0] == '0')) return -1;
  int value = -1;
  // Works on the exact character range, so the view needs no terminating zero.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Parsing stops at the first character that is not part of a number, so the end must be compared
  // too; otherwise "animal1x" would pass as 1.
  if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
  return value;
}

}  // namespace

std::string_view DisplayNameForAnimalNumber(int animalNum, MRXLanguage language) {
  // Guards the index below, and also catches the -1 that ParseTemplateNumber returns for a name it
  // cannot read.
  if (animalNum < 0 || animalNum > kMaxAnimalNumber) return {};
  const Names* names = kIndex[static_cast<size_t>(animalNum)];
  return names ? Pick(*names, language) : std::string_view{};
}

std::string_view DisplayNameForTemplate(std::string_view templateName, MRXLanguage language) {
  // A template outside the numbering, such as the chick's "hiyoko", parses to -1 and so gets an
  // empty name.
  return DisplayNameForAnimalNumber(ParseTemplateNumber(templateName), language);
}

// Reads the older table whatever version is passed. The two functions after it do the same for
// their own column, and all three give an empty view from number 15 on.
std::string_view ReturnAnimalNameEnglishFromAnimalNum(int num, int /*version*/) {
  const LegacyNames* names = Legacy(num);
  return names ? names->english : std::string_view{};
}

std::string_view ReturnAnimalNameDeutschFromAnimalNum(int num, int /*version*/) {
  const LegacyNames* names = Legacy(num);
  return names ? names->german : std::string_view{};
}

std::string_view ReturnAnimalNameJapaneseFromAnimalNum(int num, int /*version*/) {
  const LegacyNames* names = Legacy(num);
  return names ? names->japanese : std::string_view{};
}

// Picks one of the three readers above by language. The result can differ from
// DisplayNameForAnimalNumber: for number 0 in German this gives "Elephant" and the other gives
// "Elefant".
std::string_view ReturnAnimalNameFromAnimalNum(int num, int version, MRXLanguage language,
                                               bool isEventMatch) {
  // In an event match no name is given, whatever the number or language.
  if (isEventMatch) return {};
  // Korean has no case here and falls to the English reader, because the older table has no column
  // for it.
  switch (language) {
    case MRXLanguage::Japanese: return ReturnAnimalNameJapaneseFromAnimalNum(num, version);
    case MRXLanguage::Deutsch: return ReturnAnimalNameDeutschFromAnimalNum(num, version);
    default: return ReturnAnimalNameEnglishFromAnimalNum(num, version);
  }
}

}  // namespace zt::match
