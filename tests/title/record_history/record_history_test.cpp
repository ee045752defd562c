// The record-history screen: each entry's lines from the local record in every language,
// the best rating of the later events, the grand total's scopes, and a ranking button that
// slides in that entry's board in record mode.
#include <gtest/gtest.h>

#include <memory>

#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/keys/record_keys.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "title/record_history/record_history_director.h"
#include "title/record_history/record_history_texts.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using core::GameEventMode;
using core::MRXLanguage;

// Looks up the table entry for a mode and throws if there is none, so a wrong mode fails the test
// at once. The tests write wins, losses and ratings to an in-memory store, each under the key of
// its mode's scope, and compare the text made from them. Most do this without a scene, by calling
// the line functions directly. The last one builds the whole screen and follows a ranking button
// to the leaderboard and back.
const RecordHistoryEntry& Entry(GameEventMode view) {
  for (const RecordHistoryEntry& e : kRecordHistoryEntries)
    if (e.view == view) return e;
  throw std::runtime_error("no entry");
}

// Holds a runtime with in-memory stores and no HTTP client, so each test starts from an empty
// record and sends nothing over the network.
class RecordHistory : public ::testing::Test {
 protected:
  RecordHistory() : rt(core::CreateDeviceRuntime({.name = "A", .inMemoryStores = true, .withHttp = false})) {
    rt->log().SetLevel(engine::LogLevel::Error);
  }
  platform::Stores& stores() { return core::StoresOf(*rt); }
  // The same base key is stored once per scope; the mode picks the scope, so a win written for one
  // season does not appear in another.
  void Write(const keys::RecordBase<int>& base, GameEventMode mode, int value) {
    keys::Write(stores(), keys::RecordKey(base, keys::RecordScopeOf(mode)), value);
  }
  std::unique_ptr<engine::Runtime> rt;
};

// Nothing is written first, so these are the defaults: a rating of 1500 and zero for the rest. The
// panda and XW events have no "Record" part, and Korean uses the English wording.
TEST_F(RecordHistory, ANewInstallationInEveryLanguage) {
  const struct {
    MRXLanguage language;
    GameEventMode view;
    RecordLines lines;
  } cases[] = {
      {MRXLanguage::English, GameEventMode::Season7, {"Rating: 1500 Record: 1500", "0 wins 0 losses", "0 consecutive wins"}},
      {MRXLanguage::Korean, GameEventMode::Season1, {"Rating: 1500 Record: 1500", "0 wins 0 losses", "0 consecutive wins"}},
      {MRXLanguage::English, GameEventMode::PandaEvent, {"Rating: 1500", "0 wins 0 losses", "0 consecutive wins"}},
      {MRXLanguage::Japanese, GameEventMode::Season2, {"レート: 1500 記録: 1500", "0勝 0敗", "0連勝"}},
      {MRXLanguage::Deutsch, GameEventMode::XWEvent, {"Bewertung: 1500", "0 Sieg 0 Niederlage", "0 Siege in Folge"}},
  };
  for (const auto& c : cases) {
    const RecordLines lines = RecordLinesOf(stores(), Entry(c.view), c.language);
    EXPECT_EQ(lines.rating, c.lines.rating);
    EXPECT_EQ(lines.winsAndLosses, c.lines.winsAndLosses);
    EXPECT_EQ(lines.bestStreak, c.lines.bestStreak);
  }
  EXPECT_EQ(RecordTotalLine(stores(), MRXLanguage::English), "0 wins 0 losses");
}

// With rating 1620 and stored best 1580, the ice event shows the larger, 1620, as its record.
// Season 6 has the same two numbers and shows 1580, even though the rating is higher.
TEST_F(RecordHistory, TheLaterEventsShowTheLargerOfRatingAndBest) {
  Write(keys::Rating, GameEventMode::IceEvent, 1620);
  Write(keys::RatingMax, GameEventMode::IceEvent, 1580);
  Write(keys::Rating, GameEventMode::Season6, 1620);
  Write(keys::RatingMax, GameEventMode::Season6, 1580);  // a season shows its stored best as it is
  Write(keys::WinCount, GameEventMode::IceEvent, 12);
  Write(keys::LoseCount, GameEventMode::IceEvent, 9);
  Write(keys::RensyoRecord, GameEventMode::IceEvent, 4);
  const RecordLines ice = RecordLinesOf(stores(), Entry(GameEventMode::IceEvent), MRXLanguage::English);
  EXPECT_EQ(ice.rating, "Rating: 1620 Record: 1620");
  EXPECT_EQ(ice.winsAndLosses, "12 wins 9 losses");
  EXPECT_EQ(RecordLinesOf(stores(), Entry(GameEventMode::IceEvent), MRXLanguage::Japanese).bestStreak, "4連勝");
  EXPECT_EQ(RecordLinesOf(stores(), Entry(GameEventMode::Season6), MRXLanguage::English).rating,
            "Rating: 1620 Record: 1580");
}

// Every scope gets one win and two losses. Nine of the fourteen count, so the line must read 9
// wins and 18 losses; the uneven numbers would also reveal swapped columns.
TEST_F(RecordHistory, TheTotalCountsTheOlderSeasonsAndEventsOnly) {
  const struct {
    GameEventMode mode;
    bool counted;
  } scopes[] = {
      {GameEventMode::Season1, true},       {GameEventMode::Season2, true},        {GameEventMode::Season3, true},
      {GameEventMode::Season4, true},       {GameEventMode::Season5, true},        {GameEventMode::Season6, true},
      {GameEventMode::PandaEvent, true},    {GameEventMode::OnekindEvent, true},   {GameEventMode::XWEvent, true},
      {GameEventMode::Season7, false},      {GameEventMode::Cow2021Event, false},  {GameEventMode::Cow2023Event, false},
      {GameEventMode::IceEvent, false},     {GameEventMode::DinosaurEvent, false},
  };
  int wins = 0;
  for (const auto& s : scopes) {
    Write(keys::WinCount, s.mode, 1);
    Write(keys::LoseCount, s.mode, 2);
    wins += s.counted ? 1 : 0;
  }
  EXPECT_EQ(RecordTotalLine(stores(), MRXLanguage::English),
            std::to_string(wins) + " wins " + std::to_string(2 * wins) + " losses");
}

TEST_F(RecordHistory, TheScreenFillsItsTextsAndARankingButtonShowsThatBoard) {
  // The win is stored before the scene is built, so the texts can already hold it when they are
  // first read.
  Write(keys::WinCount, GameEventMode::Season6, 3);
  RecordHistoryDirector* director = nullptr;
  // Registering only stores the builder. It runs inside LoadSceneNow, and director stays null
  // until then.
  rt->RegisterScene("Title", [&](engine::Runtime& r) {
    engine::GameObject& canvas = r.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>()->screenSpace = true;
    director = &BuildRecordHistory(r, canvas);
  });
  ASSERT_TRUE(rt->LoadSceneNow("Title"));
  rt->Tick(1.0f / 60.0f);
  const auto text = [&](std::string_view name) {
    // The labels are read before the record view is opened, so the search has to include inactive
    // objects.
    return rt->FindIncludingInactive(name)->GetComponent<engine::Label>()->text;
  };
  EXPECT_EQ(text("season6Text1"), "3 wins 0 losses");
  // The total equals season 6 alone because no other scope has a record.
  EXPECT_EQ(text("totalText0"), "3 wins 0 losses");
  director->ShowRecordViewButtonPressed();
  // Thirty ticks make half a second, time for the view to slide in.
  for (int i = 0; i < 30; ++i) rt->Tick(1.0f / 60.0f);
  // Season 6 is the second entry: its English ranking button.
  engine::GameObject* season6 = rt->FindIncludingInactive("season6");
  ASSERT_TRUE(season6->activeInHierarchy());
  // The path starts at the season6 object, so the click can't land on another entry's ranking
  // button.
  season6->transform().Find("EnglishButtons/EntryRankingButton")->gameObject().GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(director->isRankingView);
  ASSERT_NE(director->leaderboard, nullptr);
  // The board opens on the overall rating. Changing the mode below keeps season 6 and replaces
  // only the kind of board.
  EXPECT_EQ(director->leaderboard->lastRequest(), "top Season6_Rate_All");
  director->leaderboard->PlayfabModeButtonPressed(backend::LeaderboardPlayfabMode::SuccessiveWin);
  EXPECT_EQ(director->leaderboard->lastRequest(), "top Season6_Successive_Win");
  for (int i = 0; i < 30; ++i) rt->Tick(1.0f / 60.0f);
  // The open board rests at x 0 with the records hidden. Going back parks it at kSlide and shows
  // the records again.
  EXPECT_FLOAT_EQ(director->leaderboard->gameObject().transform().localPosition().x, 0.0f);
  EXPECT_FALSE(rt->FindIncludingInactive("ContentObjects")->activeSelf());
  director->PressBackgroudPanel();  // in the board: back to the records
  for (int i = 0; i < 30; ++i) rt->Tick(1.0f / 60.0f);
  EXPECT_FALSE(director->isRankingView);
  EXPECT_TRUE(rt->FindIncludingInactive("ContentObjects")->activeSelf());
  EXPECT_FLOAT_EQ(director->leaderboard->gameObject().transform().localPosition().x, RecordHistoryDirector::kSlide);
}

}  // namespace
}  // namespace zt::title
