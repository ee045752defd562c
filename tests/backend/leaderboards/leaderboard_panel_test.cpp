// The leaderboard panel against the real backend: the top of the board in rating order with
// each player's name and icon, the own row marked or anonymised without consent, the mode
// buttons' requests, and a failed request leaving an empty list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/backend/backend_phone_fixture.h"

namespace zt::backend {
namespace {

namespace keys = core::keys;

// The values of one cell copied out as plain strings, so a test can still compare them after a
// later load has replaced the cells. `tinted` holds whether the cell's background has the colour
// of the own row.
struct Row {
  std::string rank, name, value, icon;
  bool tinted;
};

class LeaderboardPanelTest : public BackendPhoneTest {
 protected:
  // Another player with a name, an avatar and a season rating.
  void Rival(const std::string& customId, const std::string& name, const std::string& avatar, int rating) {
    // The session token decides whose account the posts below write to, so each custom identifier
    // becomes a separate player.
    const std::string token = server_.NewSession(customId);
    server_.PostJson("/v1/display-name", {{"display_name", name}}, token);
    // With an empty `avatar` nothing is posted, which leaves the account without an avatar and
    // gives the test its fallback case for the icon.
    if (!avatar.empty()) server_.PostJson("/v1/avatar", {{"avatar_url", avatar}}, token);
    Rate(token, rating);
  }
  void Rate(const std::string& token, int rating) {
    // The assertion returns from this helper alone; after a bad status the calling test runs on,
    // already marked as failed.
    ASSERT_EQ(server_.PostJson("/v1/statistics", {{"statistics", {{{"name", "Season7_Rate_All"}, {"value", rating}}}}}, token)
                  .status,
              200);
  }
  // A logged-in phone on a scene holding one rated panel; its own account rated `rating`.
  PlayfabLeaderboardManager& Panel(engine::Runtime& rt, int rating) {
    // The login comes first because it puts the custom identifier into the stores, and that
    // identifier is read below to rate the same account.
    PlayfabManager& playfab = LoggedIn(rt);
    EXPECT_TRUE(playfab.successLogin);
    const std::string customId(keys::Read(core::StoresOf(rt), keys::mrxplayfabid2));
    // The rating is posted straight to the server through a second session of the phone's account.
    // A reply without "session" gives an empty token here instead of an exception.
    Rate(server_.Login(customId, false).value("session", ""), rating);
    rt.RegisterScene("Board", [this](engine::Runtime& r) {
      engine::GameObject& canvas = r.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>()->screenSpace = true;
      panel_ = &BuildLeaderboardPanel(r, canvas, "LeaderboardObjects", false);
    });
    // Loading the scene runs the builder above, which fills `panel_`, so the dereference below
    // depends on it. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(rt.LoadSceneNow("Board"));
    return *panel_;
  }
  static std::string Text(engine::GameObject& cell, std::string_view path) {
    return cell.transform().Find(path)->gameObject().GetComponent<engine::Label>()->text;
  }
  // Every cell of the list, on the visible page or not.
  static std::vector<Row> Rows(engine::Runtime& rt) {
    std::vector<Row> rows;
    // Inactive objects are searched too, so the cells can be read while the list is hidden.
    engine::GameObject* list = rt.FindIncludingInactive("ScrollView");
    for (engine::Transform* t : list->transform().children()) {
      engine::GameObject* cell = &t->gameObject();
      // Destroyed cells can still hang under the list until the engine drops them, and the list
      // may have children that are no cells; neither may count as a row.
      if (cell->destroyed() || cell->tag() != PlayfabLeaderboardManager::kCellTag) continue;
      rows.push_back({Text(*cell, "CellRankText"), Text(*cell, "CellUserNameText"), Text(*cell, "CellRateText"),
                      cell->transform().Find("CellUserIconImage/Image")->gameObject().GetComponent<engine::Image>()->sprite,
                      cell->GetComponent<engine::Image>()->color == PlayfabLeaderboardManager::kOwnRow});
    }
    return rows;
  }

  PlayfabLeaderboardManager* panel_ = nullptr;
};

TEST_F(LeaderboardPanelTest, TheTopInRatingOrderWithTheOwnRowTinted) {
  // The four bytes after "Ann" are one emoji in UTF-8. The row is expected to read "Ann", so the
  // shown name has lost it.
  Rival("lb-rival-1", "Ann\xF0\x9F\x98\x80", "3", 1700);
  Rival("lb-rival-2", "Bob", "", 1600);
  Rival("lb-rival-3", "Cat", "99", 1400);
  auto rt = Phone(dir_.path() / "me", BackendUrl());
  // With 1516 the player stands behind 1700 and 1600 and before 1400: index 2 in the rows, rank
  // "3".
  PlayfabLeaderboardManager& panel = Panel(*rt, 1516);
  panel.ShowPlayfabLeaderboard();
  ASSERT_TRUE(Settle(*rt));
  const std::vector<Row> rows = Rows(*rt);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].rank, "1");
  EXPECT_EQ(rows[0].name, "Ann");
  EXPECT_EQ(rows[0].value, "1700");
  EXPECT_EQ(rows[0].icon, "icon3");
  EXPECT_EQ(rows[1].icon, "icon0") << "no avatar";
  EXPECT_EQ(rows[2].rank, "3");
  EXPECT_EQ(rows[2].value, "1516");
  EXPECT_TRUE(rows[2].tinted) << "the player's own row";
  EXPECT_FALSE(rows[1].tinted);
  EXPECT_EQ(rows[3].icon, "icon0") << "an avatar beyond the icons";
  EXPECT_EQ(panel.leaderboardinfos.size(), 4u);
  // `leaderboardinfos` has the same order as the cells, so index 2 is the player here as well.
  EXPECT_EQ(panel.leaderboardinfos[2].playfabid, PlayfabManager::Instance(*rt).myplayfabid);

  // Around the player on the monthly board, which nobody has written yet.
  panel.TermModeButtonPressed(LeaderboardPlayfabTermMode::Month);
  // The position changes before the month request has settled. The request name then carries both
  // choices, "around" and the monthly board.
  panel.PositionModeButtonPressed(LeaderboardPlayfabPositionMode::AroundMe);
  EXPECT_EQ(panel.lastRequest(), "around Season7_Rate_Month");
  ASSERT_TRUE(Settle(*rt));
  EXPECT_TRUE(Rows(*rt).empty());
  // Pressing the active button again loads nothing.
  panel.PositionModeButtonPressed(LeaderboardPlayfabPositionMode::AroundMe);
  // Checked without settling first, since a request sent by the press would still be pending at
  // this point.
  EXPECT_EQ(rt->services().Require<platform::HttpClient>().pending(), 0u);
  panel.TermModeButtonPressed(LeaderboardPlayfabTermMode::All);
  ASSERT_TRUE(Settle(*rt));
  const std::vector<Row> around = Rows(*rt);
  // Around the player the all-time board still gives all four rows, with the own one at index 2
  // again.
  ASSERT_EQ(around.size(), 4u);
  EXPECT_EQ(around[2].name.empty(), false);

  panel.ClosePlayfab();
  rt->Tick(1.0f / 60.0f);
  EXPECT_TRUE(Rows(*rt).empty());
  EXPECT_TRUE(panel.leaderboardinfos.empty());
}

TEST_F(LeaderboardPanelTest, WithoutConsentOnAnIPhoneTheOwnRowIsAnonymous) {
  Rival("lb-ios-rival", "Dan", "1", 1600);
  // Apart from the ratings and the rival, the device kind is what differs from the first test, and
  // it costs the own row its name and its tint.
  auto rt = Phone(dir_.path() / "iphone", BackendUrl(), "iphone-x");
  PlayfabLeaderboardManager& panel = Panel(*rt, 1500);
  panel.ShowPlayfabLeaderboard();
  ASSERT_TRUE(Settle(*rt));
  const std::vector<Row> rows = Rows(*rt);
  // 1600 stands before 1500, so the own row is index 1.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "No name");
  EXPECT_FALSE(rows[1].tinted);
  EXPECT_EQ(rows[0].name, "Dan");
}

TEST_F(LeaderboardPanelTest, AFailedRequestLeavesTheListEmpty) {
  // `Panel` cannot be used here because it expects a successful login and rates the account on the
  // server; the scene is therefore built by hand.
  auto rt = Phone(dir_.path() / "offline", ClosedUrl());
  rt->RegisterScene("Board", [this](engine::Runtime& r) {
    engine::GameObject& canvas = r.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>()->screenSpace = true;
    // The last argument is true here, and the request below goes to the event board; with false
    // the other tests get the season boards.
    panel_ = &BuildLeaderboardPanel(r, canvas, "LeaderboardObjects", true);
  });
  ASSERT_TRUE(rt->LoadSceneNow("Board"));
  panel_->ShowPlayfabLeaderboard();
  // The name of the request is known as soon as it is sent, so it is checked before the failure
  // arrives.
  EXPECT_EQ(panel_->lastRequest(), "top EventRateDinosaur");
  ASSERT_TRUE(Settle(*rt));
  EXPECT_TRUE(Rows(*rt).empty());
  EXPECT_TRUE(AnyLogHolds("leaderboard: failure"));
}

}  // namespace
}  // namespace zt::backend
