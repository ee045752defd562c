/*
 * Checks the result panel from stored records to visible labels. The first two tests pass
 * ready-made records to the three text builders and compare wording and streaks by language. The
 * last one writes records under several scopes, reads them back by game mode, and then lets the
 * scene function fill real labels from the configured mode, event and language.
 */
#include "match/profile/result_panel_texts.h"

#include <gtest/gtest.h>

#include "core/config/device_fixture.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/ui/label.h"
#include "match/game_scene_names.h"

namespace zt::match {
namespace {

using core::MRXLanguage;
namespace keys = core::keys;

// Selects which of the three text builders a table row is meant for.
enum class Panel { Rated, Friend, Event };

// Sends a row to the builder of its panel, so one table can cover all three.
ResultPanelTexts TextsOf(Panel panel, MRXLanguage language, const ResultRecords& r) {
  switch (panel) {
    case Panel::Friend: return UpdateResultInfoFriend(language, r);
    case Panel::Event: return UpdateResultInfoEvent(language, r);
    // Rated leaves the switch and is handled by the return below, which also gives the function a
    // result on every path.
    case Panel::Rated: break;
  }
  return UpdateResultInfo(language, r);
}

// W 12, L 3, today 2 and 1, the rating 1532.
ResultRecords Records(int32_t rensyo, int32_t record) { return {12, 3, 2, 1, rensyo, record, 1532}; }

TEST(ResultPanelTexts, TitlesTalliesAndRatingPerLanguage) {
  const struct {
    Panel panel;
    MRXLanguage language;
    // The rows leave both streak texts empty because streaks have a table of their own in the next
    // test.
    ResultPanelTexts t;  // streak texts not compared here
  } cases[] = {
      {Panel::Rated, MRXLanguage::Japanese, {"全て", "今日", "12勝 3敗", "2勝 1敗", "", "", "レート: 1532"}},
      {Panel::Rated, MRXLanguage::Korean, {"전기간", "오늘은", "12승 3 패", "2승 1 패", "", "", "순위: 1532"}},
      {Panel::Friend, MRXLanguage::Deutsch, {"Ganze Periode", "Heute", "12 S 3 N", "2 S 1 N", "", "", "Bewertung: 1532"}},
      {Panel::Rated, MRXLanguage::French, {"Total", "Today", "12 W 3 L", "2 W 1 L", "", "", "Rating: 1532"}},
      {Panel::Event, MRXLanguage::Japanese, {"全て", "今日", "12勝 3敗", "2勝 1敗", "", "", "レート: 1532"}},
      // Events speak only Japanese and English.
      {Panel::Event, MRXLanguage::Korean, {"Total", "Today", "12 W 3 L", "2 W 1 L", "", "", "Rating: 1532"}},
  };
  for (const auto& c : cases) {
    // Streak and record are zero here, as they do not enter into the compared texts.
    const ResultPanelTexts t = TextsOf(c.panel, c.language, Records(0, 0));
    SCOPED_TRACE(static_cast<int>(c.language));
    EXPECT_EQ(t.totalTitle, c.t.totalTitle);
    EXPECT_EQ(t.todayTitle, c.t.todayTitle);
    EXPECT_EQ(t.totalResult, c.t.totalResult);
    EXPECT_EQ(t.todayResult, c.t.todayResult);
    EXPECT_EQ(t.rateLabel, c.t.rateLabel);
  }
}

// The panels differ in how they choose the best streak. With a current streak of 3 and a kept
// record of 2, Rated shows 3, the larger, while Friend shows the kept 2. Event also shows the kept
// one: 2 now and 0 kept gives 0. A losing streak never raises the best, so -2 with 0 stays 0 on
// the rated panel.
TEST(ResultPanelTexts, StreakAndBestStreakPerPanelAndLanguage) {
  const struct {
    Panel panel;
    MRXLanguage language;
    int32_t rensyo, record;
    std::string now, best;
  } cases[] = {
      {Panel::Rated, MRXLanguage::Japanese, 3, 2, "現在: 3連勝", "記録: 3連勝"},  // the current streak is the best
      {Panel::Friend, MRXLanguage::Japanese, 3, 2, "現在: 3連勝", "記録: 2連勝"},  // friend shows the kept one
      {Panel::Rated, MRXLanguage::Japanese, -2, 0, "現在: 2連敗", "記録: 0連勝"},
      {Panel::Rated, MRXLanguage::Korean, 1, 4, "지금: 1연승 중", "기록: 4연승 중"},
      {Panel::Rated, MRXLanguage::Korean, -3, 0, "지금: 3연패 중", "기록: 0연승 중"},
      {Panel::Rated, MRXLanguage::Deutsch, 2, 5, "2 Siege in Folge", "Beste: \n5 Siege in Folge"},
      {Panel::Rated, MRXLanguage::Deutsch, -1, 0, "1 Folgeschäden", "Beste: \n0 Siege in Folge"},
      // English shows a losing streak as a negative number before "Record:".
      {Panel::Rated, MRXLanguage::English, -2, 4, "Consecutive wins", "-2 \nRecord: 4"},
      {Panel::Rated, MRXLanguage::English, 6, 4, "Consecutive wins", "6 \nRecord: 6"},
      {Panel::Friend, MRXLanguage::English, 6, 4, "Consecutive wins", "Now: 6 \nRecord: 4"},
      {Panel::Event, MRXLanguage::Japanese, -1, 3, "現在: 1連敗", "記録: 3連勝"},
      {Panel::Event, MRXLanguage::Japanese, 2, 0, "現在: 2連勝", "記録: 0連勝"},
      {Panel::Event, MRXLanguage::English, -1, 3, "Winning streak", "Now: -1 \nRecord: 3"},
  };
  for (const auto& c : cases) {
    const ResultPanelTexts t = TextsOf(c.panel, c.language, Records(c.rensyo, c.record));
    // Many rows share a language, so the streak is added to the trace to tell which one failed.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.language)) + " " + std::to_string(c.rensyo));
    EXPECT_EQ(t.rensyoNow, c.now);
    EXPECT_EQ(t.rensyoRecord, c.best);
  }
}

// The first half checks the reading by mode, the second the whole way from the stores to the
// labels.
TEST(ResultPanelTexts, ReadsTheRecordsOfTheModesScope) {
  auto rt = core::testing::MakePhone();
  platform::Stores& s = core::StoresOf(*rt);
  // The friend scope is keyed by room name, and the reader is not given one; it has to find "neko"
  // in the stores.
  keys::Write(s, keys::roomname, "neko");
  // Wins are 7 in the season and 5 in the friend room, with none for the event, so a read from the
  // wrong scope shows in the number.
  keys::Write(s, keys::RecordKey(keys::WinCount, keys::Season7Scope()), 7);
  keys::Write(s, keys::RecordKey(keys::WinCount, keys::FriendScope("neko")), 5);
  keys::Write(s, keys::RecordKey(keys::Rating, keys::EventScope("ice")), 1600);
  keys::Write(s, keys::RecordKey(keys::Rensyo, keys::EventScope("ice")), -3);

  // The same event name is passed for Rate and Friend too, where it must have no effect: the mode
  // alone picks the scope.
  EXPECT_EQ(ReadResultRecords(s, core::GameModeType::Rate, "ice").wins, 7);
  EXPECT_EQ(ReadResultRecords(s, core::GameModeType::Friend, "ice").wins, 5);
  const ResultRecords event = ReadResultRecords(s, core::GameModeType::Event, "ice");
  // No wins were stored for the event, so 0 is expected; a 7 or 5 here would have leaked from
  // another scope.
  EXPECT_EQ(event.wins, 0);
  EXPECT_EQ(event.rating, 1600);
  EXPECT_EQ(event.rensyo, -3);
  EXPECT_EQ(ReadResultRecords(s, core::GameModeType::Rate, "").rating, 1500);  // nothing stored yet

  // Into the scene's labels, in the interface language.
  for (std::string_view name : {scene_names::kTotalTitle, scene_names::kTodayTitle, scene_names::kTotalResult,
                                scene_names::kTodayResult, scene_names::kRensyoNow, scene_names::kRensyoRecord,
                                scene_names::kRateLabel})
    rt->CreateObject(std::string(name)).AddComponent<engine::Label>();
  // Mode, event and language must be set before ShowResultPanelTexts, which is given only the
  // runtime and has to take them from there.
  core::QZMrxConfig::Instance(*rt).gameMode = core::GameModeType::Event;
  core::QZMrxConfig::Instance(*rt).eventID = "ice";
  core::LocalizeManager::Instance(*rt).language = MRXLanguage::Japanese;
  ShowResultPanelTexts(*rt);
  auto text = [&](std::string_view name) { return rt->Find(name)->GetComponent<engine::Label>()->text; };
  // The event's 1600 and its streak of -3 must reach the labels, the latter as three losses in a
  // row.
  EXPECT_EQ(text(scene_names::kRateLabel), "レート: 1600");
  EXPECT_EQ(text(scene_names::kRensyoNow), "現在: 3連敗");
  // Neither wins nor losses were stored for this event, so both show as 0 despite the season's 7
  // wins.
  EXPECT_EQ(text(scene_names::kTotalResult), "0勝 0敗");
}

}  // namespace
}  // namespace zt::match
