/*
 * Turns the local record into the lines of the record-history screen. The entry table gives each
 * row its mode, and that mode selects the record scope from which rating, best, wins, losses and
 * streak are read. The small formatters choose the wording by language, and the grand total reuses
 * the wins-and-losses one. Nothing is cached or written back: a call reads the stores and returns
 * new strings, so a later change in the record shows only after another call.
 */
#include "title/record_history/record_history_texts.h"

#include <algorithm>

#include "core/keys/key_index.h"
#include "core/keys/record_keys.h"

namespace zt::title {

namespace keys = core::keys;
using core::GameEventMode;
using core::MRXLanguage;

// The names cannot be derived from the modes: Cow2021Event goes with "newYear2021Event". The size
// is given as 14 here and in the header, so a dropped row would still compile and leave a last
// entry with a null name.
const std::array<RecordHistoryEntry, 14> kRecordHistoryEntries = {{
    {GameEventMode::Season7, true, "season7"},
    {GameEventMode::Season6, true, "season6"},
    {GameEventMode::Season5, true, "season5"},
    {GameEventMode::Season4, true, "season4"},
    {GameEventMode::Season3, true, "season3"},
    {GameEventMode::Season2, true, "season2"},
    {GameEventMode::Season1, true, "season1"},
    {GameEventMode::DinosaurEvent, true, "dinosaurEvent"},
    {GameEventMode::IceEvent, true, "iceEvent"},
    {GameEventMode::Cow2023Event, false, "cowEvent2023"},
    {GameEventMode::XWEvent, false, "XWEvent2022"},
    {GameEventMode::Cow2021Event, false, "newYear2021Event"},
    {GameEventMode::OnekindEvent, false, "onekindEvent"},
    {GameEventMode::PandaEvent, false, "pandaEvent"},
}};

namespace {

std::string Rating(MRXLanguage language, int rating) {
  switch (language) {
    case MRXLanguage::Japanese: return "レート: " + std::to_string(rating);
    case MRXLanguage::Deutsch: return "Bewertung: " + std::to_string(rating);
    default: return "Rating: " + std::to_string(rating);
  }
}

// The leading space is the separator, because the result is appended to the rating: 1500 with a
// best of 1620 reads "Rating: 1500 Record: 1620".
std::string Best(MRXLanguage language, int best) {
  switch (language) {
    case MRXLanguage::Japanese: return " 記録: " + std::to_string(best);
    case MRXLanguage::Deutsch: return " Beste: " + std::to_string(best);
    default: return " Record: " + std::to_string(best);
  }
}

std::string WinsAndLosses(MRXLanguage language, int wins, int losses) {
  const std::string w = std::to_string(wins), l = std::to_string(losses);
  switch (language) {
    case MRXLanguage::Japanese: return w + "勝 " + l + "敗";
    case MRXLanguage::Deutsch: return w + " Sieg " + l + " Niederlage";
    default: return w + " wins " + l + " losses";
  }
}

std::string Streak(MRXLanguage language, int streak) {
  const std::string s = std::to_string(streak);
  switch (language) {
    case MRXLanguage::Japanese: return s + "連勝";
    case MRXLanguage::Deutsch: return s + " Siege in Folge";
    default: return s + " consecutive wins";
  }
}

}  // namespace

RecordLines RecordLinesOf(const platform::Stores& stores, const RecordHistoryEntry& entry, MRXLanguage language) {
  const keys::RecordScope scope = keys::RecordScopeOf(entry.view);
  const int rating = keys::Read(stores, keys::RecordKey(keys::Rating, scope));
  RecordLines lines;
  lines.rating = Rating(language, rating);
  if (entry.showsBest) {
    // For the ice and dinosaur events the larger number is shown: a stored best of 1500 beside a
    // rating of 1580 reads 1580. Other entries show the stored best as it is, and the stores keep
    // their value either way.
    int best = keys::Read(stores, keys::RecordKey(keys::RatingMax, scope));
    // The events' best was not always kept with the rating: a restored record can hold less.
    if (entry.view == GameEventMode::IceEvent || entry.view == GameEventMode::DinosaurEvent) best = std::max(best, rating);
    lines.rating += Best(language, best);
  }
  lines.winsAndLosses = WinsAndLosses(language, keys::Read(stores, keys::RecordKey(keys::WinCount, scope)),
                                      keys::Read(stores, keys::RecordKey(keys::LoseCount, scope)));
  lines.bestStreak = Streak(language, keys::Read(stores, keys::RecordKey(keys::RensyoRecord, scope)));
  return lines;
}

std::string RecordTotalLine(const platform::Stores& stores, MRXLanguage language) {
  int wins = 0, losses = 0;
  // This list is separate from kRecordHistoryEntries, so a mode added to the screen counts in the
  // total only once it is named here too.
  for (GameEventMode mode : {GameEventMode::Season1, GameEventMode::Season2, GameEventMode::PandaEvent,
                             GameEventMode::OnekindEvent, GameEventMode::Season3, GameEventMode::Season4,
                             GameEventMode::Season5, GameEventMode::Season6, GameEventMode::XWEvent}) {
    const keys::RecordScope scope = keys::RecordScopeOf(mode);
    wins += keys::Read(stores, keys::RecordKey(keys::WinCount, scope));
    losses += keys::Read(stores, keys::RecordKey(keys::LoseCount, scope));
  }
  return WinsAndLosses(language, wins, losses);
}

}  // namespace zt::title
