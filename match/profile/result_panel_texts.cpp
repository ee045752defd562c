/*
 * Turns the stored records of the current game mode into the seven texts of the result panel.
 * ShowResultPanelTexts drives it: ReadResultRecords picks the key scope for the mode, one of the
 * three UpdateResultInfo functions words the numbers, and each text goes to the scene label of its
 * name. The wording functions depend only on their arguments; the runtime and the stores are
 * touched only in the last two functions.
 */
#include "match/profile/result_panel_texts.h"

#include <algorithm>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "engine/ui/label.h"
#include "match/game_scene_names.h"

namespace zt::match {

namespace {

using core::MRXLanguage;
namespace keys = core::keys;
namespace names = scene_names;

// Takes 64 bits so that both the int32 counts and the result of Length fit.
std::string N(int64_t v) { return std::to_string(v); }
// The streak's length whatever its sign; 64 bits so the lowest int32 cannot overflow.
int64_t Length(int32_t rensyo) { return rensyo >= 0 ? int64_t{rensyo} : -int64_t{rensyo}; }

std::string Tally(MRXLanguage language, int32_t w, int32_t l) {
  switch (language) {
    case MRXLanguage::Japanese: return N(w) + "勝 " + N(l) + "敗";
    case MRXLanguage::Korean: return N(w) + "승 " + N(l) + " 패";
    case MRXLanguage::Deutsch: return N(w) + " S " + N(l) + " N";
    default: return N(w) + " W " + N(l) + " L";
  }
}

// Zero counts as a winning streak; for losses the sign is dropped and the word changes, so -3
// reads "現在: 3連敗".
std::string JapaneseNow(int32_t r) { return "現在: " + N(Length(r)) + (r >= 0 ? "連勝" : "連敗"); }
// `R` decides whether there is a record at all, `x` is the number shown. They differ when the
// caller passes a running streak that has passed the stored record.
std::string JapaneseRecord(int32_t x, int32_t R) { return R <= 0 ? "記録: 0連勝" : "記録: " + N(x) + "連勝"; }

// The rated and friend panels differ only in the best streak they show.
ResultPanelTexts RatedOrFriend(MRXLanguage language, const ResultRecords& v, bool friendMatch) {
  // The running streak may be ahead of the stored record: r = 6 and R = 5 give 6. A losing streak
  // is negative and leaves a positive record as it is, so r = -3 and R = 5 give 5.
  const int32_t r = v.rensyo, R = v.rensyoRecord, best = std::max(R, r);
  ResultPanelTexts t;
  t.totalResult = Tally(language, v.wins, v.losses);
  t.todayResult = Tally(language, v.todayWins, v.todayLosses);
  switch (language) {
    case MRXLanguage::Japanese:
      t.totalTitle = "全て";
      t.todayTitle = "今日";
      t.rensyoNow = JapaneseNow(r);
      // With r = 6 and R = 5 a rated match shows 6 here and a friend match 5.
      t.rensyoRecord = JapaneseRecord(friendMatch ? R : best, R);
      t.rateLabel = "レート: " + N(v.rating);
      break;
    case MRXLanguage::Korean:
      t.totalTitle = "전기간";
      t.todayTitle = "오늘은";
      t.rensyoNow = "지금: " + N(Length(r)) + (r >= 0 ? "연승 중" : "연패 중");
      t.rensyoRecord = R <= 0 ? "기록: 0연승 중" : "기록: " + N(best) + "연승 중";
      t.rateLabel = "순위: " + N(v.rating);
      break;
    case MRXLanguage::Deutsch:
      t.totalTitle = "Ganze Periode";
      t.todayTitle = "Heute";
      t.rensyoNow = N(Length(r)) + (r >= 0 ? " Siege in Folge" : " Folgeschäden");
      t.rensyoRecord = "Beste: \n" + N(R <= 0 ? 0 : best) + " Siege in Folge";
      t.rateLabel = "Bewertung: " + N(v.rating);
      break;
    default:
      t.totalTitle = "Total";
      t.todayTitle = "Today";
      // In this branch the first label is only a heading; both numbers go into rensyoRecord, on
      // two lines.
      t.rensyoNow = "Consecutive wins";
      // The streak keeps its sign, as there is no separate wording for losses: three in a row show
      // as -3.
      t.rensyoRecord = friendMatch ? "Now: " + N(r) + " \nRecord: " + N(R) : N(r) + " \nRecord: " + N(best);
      t.rateLabel = "Rating: " + N(v.rating);
      break;
  }
  return t;
}

}  // namespace

ResultPanelTexts UpdateResultInfo(MRXLanguage language, const ResultRecords& r) {
  return RatedOrFriend(language, r, false);
}

ResultPanelTexts UpdateResultInfoFriend(MRXLanguage language, const ResultRecords& r) {
  return RatedOrFriend(language, r, true);
}

ResultPanelTexts UpdateResultInfoEvent(MRXLanguage language, const ResultRecords& v) {
  const bool japanese = language == MRXLanguage::Japanese;
  // Event panels exist in Japanese and English only. Passing `shown` to Tally keeps the tallies in
  // the language of the titles; with `language` a Korean player would get Korean tallies under
  // English titles.
  const MRXLanguage shown = japanese ? MRXLanguage::Japanese : MRXLanguage::English;
  ResultPanelTexts t;
  t.totalTitle = japanese ? "全て" : "Total";
  t.todayTitle = japanese ? "今日" : "Today";
  t.totalResult = Tally(shown, v.wins, v.losses);
  t.todayResult = Tally(shown, v.todayWins, v.todayLosses);
  t.rensyoNow = japanese ? JapaneseNow(v.rensyo) : "Winning streak";
  // The stored record goes in for both arguments, so the running streak never raises the record
  // shown for an event.
  t.rensyoRecord = japanese ? JapaneseRecord(v.rensyoRecord, v.rensyoRecord)
                            : "Now: " + N(v.rensyo) + " \nRecord: " + N(v.rensyoRecord);
  t.rateLabel = (japanese ? "レート: " : "Rating: ") + N(v.rating);
  return t;
}

ResultRecords ReadResultRecords(const platform::Stores& s, core::GameModeType mode, std::string_view eventID) {
  // Friend records are kept per room name, so that key must still hold this match's room when the
  // panel is filled. Any mode other than Friend and Event reads the Season7Scope records.
  const keys::RecordScope scope = mode == core::GameModeType::Friend ? keys::FriendScope(keys::Read(s, keys::roomname))
                                  : mode == core::GameModeType::Event ? keys::EventScope(eventID)
                                                                      : keys::Season7Scope();
  // The braces reject a narrowing conversion at compile time, should a key's value type become
  // wider than int32.
  auto read = [&](const auto& base) { return int32_t{keys::Read(s, keys::RecordKey(base, scope))}; };
  return {.wins = read(keys::WinCount),
          .losses = read(keys::LoseCount),
          .todayWins = read(keys::TodayWin),
          .todayLosses = read(keys::TodayLose),
          .rensyo = read(keys::Rensyo),
          .rensyoRecord = read(keys::RensyoRecord),
          .rating = read(keys::Rating)};
}

void ShowResultPanelTexts(engine::Runtime& rt) {
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  const MRXLanguage language = core::LocalizeManager::Instance(rt).language;
  // The stores are read at this moment, so the match's outcome has to be recorded before this call
  // to appear on the panel.
  const ResultRecords r = ReadResultRecords(core::StoresOf(rt), config.gameMode, config.eventID);
  // The modes are split here as in ReadResultRecords; a new mode needs its branch in both places,
  // or its numbers and its wording will not belong together.
  const ResultPanelTexts t = config.gameMode == core::GameModeType::Friend ? UpdateResultInfoFriend(language, r)
                             : config.gameMode == core::GameModeType::Event ? UpdateResultInfoEvent(language, r)
                                                                            : UpdateResultInfo(language, r);
  // The rows point into `t`, which has to outlive the loop.
  const std::pair<std::string_view, const std::string*> rows[] = {
      {names::kTotalTitle, &t.totalTitle},     {names::kTodayTitle, &t.todayTitle},
      {names::kTotalResult, &t.totalResult},   {names::kTodayResult, &t.todayResult},
      {names::kRensyoNow, &t.rensyoNow},       {names::kRensyoRecord, &t.rensyoRecord},
      {names::kRateLabel, &t.rateLabel}};
  for (const auto& [name, text] : rows) {
    engine::GameObject* go = rt.FindIncludingInactive(name);
    engine::Label* label = go ? go->GetComponent<engine::Label>() : nullptr;
    // Covers a missing object as well as one without a label; the remaining rows are still filled.
    if (!label) {
      rt.log().Warning("AnimalGenerator: the scene has no label " + std::string(name));
      continue;
    }
    label->text = *text;
  }
}

}  // namespace zt::match
