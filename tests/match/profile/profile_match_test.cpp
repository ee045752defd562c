// Two clients in one room: each shows the other's profile on its banner at the start,
// keeps the other's rating for the rating update, and never shows a banned name.
#include <gtest/gtest.h>

#include <string>

#include "core/config/device_fixture.h"
#include "core/config/qz_common_action.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/ui/label.h"
#include "economy/profile/badge_banner_controller.h"
#include "match/profile/vs_profile_banner.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;
namespace N = scene_names;

// What one client publishes about itself. The sign of rensyo picks the streak: 5 appears as "5連勝中"
// and -2 as "2連敗中" in the Japanese record.
struct Profile {
  std::string name;
  int rating, wins, losses, rensyo;
  core::MRXLanguage language;
};

// Fills each client's stores from the entry with its index. The array is captured by reference and
// read when the harness constructor calls prepare, so it has to be alive by then; the tests keep
// theirs static.
HarnessOptions WithProfiles(const Profile (&profiles)[2], bool displayOpponentName = true) {
  HarnessOptions o;
  o.prepare = [&profiles, displayOpponentName](engine::Runtime& rt, int i) {
    platform::Stores& s = core::StoresOf(rt);
    const Profile& p = profiles[i];
    keys::Write(s, keys::PlayerName, p.name);
    keys::Write(s, keys::RecordKey(keys::Rating, keys::Season7Scope()), p.rating);
    keys::Write(s, keys::RecordKey(keys::WinCount, keys::Season7Scope()), p.wins);
    keys::Write(s, keys::RecordKey(keys::LoseCount, keys::Season7Scope()), p.losses);
    keys::Write(s, keys::RecordKey(keys::Rensyo, keys::Season7Scope()), p.rensyo);
    core::LocalizeManager::Instance(rt).language = p.language;
    // The stored flag runs the opposite way to the parameter: 0 shows the opponent's name, 1 hides
    // it.
    keys::Write(s, keys::DisplayOpponentName, displayOpponentName ? 0 : 1);
  };
  return o;
}

std::string Text(engine::GameObject& go) { return go.GetComponent<engine::Label>()->text; }

std::string Text(engine::Runtime& rt, std::string_view name) { return Text(*rt.FindIncludingInactive(name)); }

// Searches below the given banner, because both banners have children of the same names, such as
// NameText.
std::string BannerText(engine::Runtime& rt, std::string_view banner, std::string_view child) {
  return Text(rt.FindIncludingInactive(banner)->transform().Find(child)->gameObject());
}

std::string PanelText(engine::Runtime& rt, std::string_view panel) {
  return Text(rt.FindIncludingInactive(panel)->transform().Find(N::kPanelText)->gameObject());
}

// The match has started and the profile step has run on both clients.
void StartAndShowProfiles(TwoClientHarness& h) {
  // ASSERT_TRUE needs a function that returns void, so the helper reports through the test
  // framework instead of a result. A failure here leaves the helper, not the test that called it.
  ASSERT_TRUE(h.StartMatch());
  // An inactive banner is the state being waited out, so the lookup has to include inactive
  // objects. The limit is two seconds of harness time, about 120 frames.
  ASSERT_TRUE(h.RunUntil([&] { return h.rt(0).FindIncludingInactive(N::kBannerProfileMe)->activeSelf() &&
                                      h.rt(1).FindIncludingInactive(N::kBannerProfileMe)->activeSelf(); },
                         2.0));
}

// The clients use different languages, so this also shows that the viewer's language decides the
// wording: Tom's client shows はなこ's record in English.
TEST(ProfileMatch, EachClientShowsTheOthersNameAndRatingOnItsBanner) {
  static const Profile profiles[2] = {{"はなこ", 1532, 12, 3, 5, core::MRXLanguage::Japanese},
                                      {"Tom", 1488, 1, 3, -2, core::MRXLanguage::English}};
  TwoClientHarness h(WithProfiles(profiles));
  StartAndShowProfiles(h);

  // The rows mirror each other: client 0's opponent values come from the same profile as client
  // 1's own. The Japanese record carries the streak, the English one leaves it out but tells
  // "1win" from "12wins".
  const struct {
    int client;
    std::string opponentName, opponentRate, opponentRecord, ownName, ownRate, ownRecord, ownPanel, opponentPanel,
        turnName;
  } expected[] = {
      {0, "Tom", "1488", "1勝3敗 2連敗中", "はなこ", "1532", "12勝3敗 5連勝中", "あなた: はなこ", "相手: Tom",
       "Tomさんの番"},
      {1, "はなこ", "1532", "12wins 3losses", "Tom", "1488", "1win 3losses", "You: Tom", "Opponent: はなこ",
       "はなこ's turn"},
  };
  for (const auto& e : expected) {
    // Adds the client index to a failure message, since both rows run through the same checks.
    SCOPED_TRACE(e.client);
    engine::Runtime& rt = h.rt(e.client);
    EXPECT_EQ(BannerText(rt, N::kBannerProfileOpponent, "NameText"), e.opponentName);
    EXPECT_EQ(BannerText(rt, N::kBannerProfileOpponent, "RateText"), e.opponentRate);
    EXPECT_EQ(BannerText(rt, N::kBannerProfileOpponent, "SenrekiText"), e.opponentRecord);
    EXPECT_EQ(BannerText(rt, N::kBannerProfileMe, "NameText"), e.ownName);
    EXPECT_EQ(BannerText(rt, N::kBannerProfileMe, "RateText"), e.ownRate);
    EXPECT_EQ(BannerText(rt, N::kBannerProfileMe, "SenrekiText"), e.ownRecord);
    EXPECT_EQ(PanelText(rt, N::kPanel1), e.ownPanel);
    EXPECT_EQ(PanelText(rt, N::kPanel0), e.opponentPanel);
    EXPECT_EQ(Text(rt, N::kOpponentTurnUsernameText), e.turnName);
    // The received rating must reach the store as well as the generator's profile: client 0 holds
    // its own 1532 and keeps 1488 for the opponent.
    EXPECT_EQ(keys::Read(core::StoresOf(rt), keys::Rating_aite), std::stoi(e.opponentRate));
    EXPECT_EQ(h.gen(e.client).profile().opponentUsername, e.opponentName);
    EXPECT_EQ(h.gen(e.client).profile().playerOpponent.rate, std::stoi(e.opponentRate));
    EXPECT_EQ(h.gen(e.client).profile().playerMe.username, e.ownName);
  }
  // Both name the match by the room creator's identifier.
  EXPECT_FALSE(h.gen(0).gameplayid.empty());
  // Equality alone would also hold for two empty identifiers, hence the check for content before
  // it.
  EXPECT_EQ(h.gen(0).gameplayid, h.gen(1).gameplayid);

  // The banners leave after their stay.
  const float before = h.rt(0).FindIncludingInactive(N::kBannerProfileOpponent)->transform().localPosition().x;
  // Four seconds are 240 frames, by which time the banner must rest 810 units to the right of
  // where it stood.
  h.Advance(4.0);
  EXPECT_NEAR(h.rt(0).FindIncludingInactive(N::kBannerProfileOpponent)->transform().localPosition().x,
              before + 810.0f, 1.0f);
}

// The first match looks at the banned name from Ann's client. The second looks at Ann from the
// other client, where the name itself is allowed and only the display setting can replace it.
TEST(ProfileMatch, ABannedNameShowsAsNoNameAndHiddenNamesShowTheIconAnimal) {
  static const Profile profiles[2] = {{"Ann", 1500, 0, 0, 0, core::MRXLanguage::English},
                                      {"xxバカxx", 1510, 0, 0, 0, core::MRXLanguage::English}};
  {
    TwoClientHarness h(WithProfiles(profiles));
    StartAndShowProfiles(h);
    EXPECT_EQ(BannerText(h.rt(0), N::kBannerProfileOpponent, "NameText"), "No name.");
    EXPECT_EQ(PanelText(h.rt(0), N::kPanel0), "Opponent: No name.");
    EXPECT_EQ(Text(h.rt(0), N::kOpponentTurnUsernameText), "No name.'s turn");
    // A player's own banner shows what it published, unchecked.
    EXPECT_EQ(BannerText(h.rt(1), N::kBannerProfileMe, "NameText"), "xxバカxx");
  }
  {
    // The setting is written on both clients, but the checks below read client 1, the one that
    // hides Ann's name.
    TwoClientHarness h(WithProfiles(profiles, false));
    StartAndShowProfiles(h);
    // The profiles store no icon number, so the name expected is the one for icon 0.
    const std::string animal = core::QZCommonAction::Instance(h.rt(1)).ReturnPlayerAnimalNameFromIconNumber(0);
    EXPECT_EQ(BannerText(h.rt(1), N::kBannerProfileOpponent, "NameText"), animal);
    // The start panel keeps the name.
    EXPECT_EQ(PanelText(h.rt(1), N::kPanel0), "Opponent: Ann");
  }
}

// Builds a banner by itself on a phone runtime, without a match, so icon numbers can be passed in
// directly.
TEST(VSProfileBanner, ShowsOnlyTheChosenIconOrTheFirstPastTheEnd) {
  auto rt = core::testing::MakePhone();
  VSProfileBanner& banner = BuildVSProfileBanner(*rt, rt->CreateObject("Banner"));
  // Collects every active icon, not just the first, so one left on by an earlier case appears as
  // an extra index.
  auto shown = [&] {
    std::vector<int> on;
    for (size_t i = 0; i < banner.iconAnimalObjects.size(); ++i)
      if (banner.iconAnimalObjects[i].lock()->activeSelf()) on.push_back(static_cast<int>(i));
    return on;
  };
  // All cases run on the same banner, so each must also switch off the icon before it. The count
  // itself is one past the last index and falls back to 0, as -1 does; 20 is still in range.
  const struct {
    int32_t icon;
    std::vector<int> shown;
  } cases[] = {{3, {3}}, {kProfileIconCount, {0}}, {-1, {0}}, {20, {20}}};
  for (const auto& c : cases) {
    banner.SetBanner("n", "1", "r", c.icon);
    EXPECT_EQ(shown(), c.shown) << c.icon;
  }
  EXPECT_FALSE(banner.collaborationIcon.lock()->activeSelf());
}

TEST(ProfileMatch, EachBannerShowsItsPlayersFavouriteBadges) {
  static const Profile profiles[2] = {{"A", 1500, 0, 0, 0, core::MRXLanguage::English},
                                      {"B", 1500, 0, 0, 0, core::MRXLanguage::English}};
  HarnessOptions o = WithProfiles(profiles);
  auto prepareProfile = o.prepare;
  // Wraps the profile setup instead of replacing it. The earlier function is copied first, because
  // calling o.prepare from inside would call this lambda again.
  o.prepare = [prepareProfile](engine::Runtime& rt, int i) {
    prepareProfile(rt, i);
    if (i == 0) {
      // Slots 0 and 2 are filled and slot 1 is left unwritten, which gives {2, -1, 7}: the gap
      // keeps its place as -1.
      keys::Write(core::StoresOf(rt), keys::FavoriteBadge0, 2);
      keys::Write(core::StoresOf(rt), keys::FavoriteBadge2, 7);
    }
  };
  TwoClientHarness h(o);
  StartAndShowProfiles(h);
  // Each client has a BadgeRow under both banners, so the row is reached through the client and
  // the banner's name.
  auto row = [&](int client, std::string_view banner) {
    return h.rt(client).FindIncludingInactive(banner)->transform().Find("BadgeRow")->gameObject()
        .GetComponent<economy::BadgeBannerController>();
  };
  EXPECT_TRUE(row(1, N::kBannerProfileOpponent)->gameObject().activeSelf());
  EXPECT_EQ(row(1, N::kBannerProfileOpponent)->shown(), (std::vector<int>{2, -1, 7})) << "A chose badges 2 and 7";
  EXPECT_TRUE(row(0, N::kBannerProfileMe)->gameObject().activeSelf()) << "A's own banner shows them too";
  EXPECT_EQ(row(0, N::kBannerProfileMe)->shown(), (std::vector<int>{2, -1, 7}));
  // With no badge chosen the whole row is inactive, rather than active with empty slots.
  EXPECT_FALSE(row(0, N::kBannerProfileOpponent)->gameObject().activeSelf()) << "B chose none";
  EXPECT_FALSE(row(1, N::kBannerProfileMe)->gameObject().activeSelf());
}

}  // namespace
}  // namespace zt::match::testing
