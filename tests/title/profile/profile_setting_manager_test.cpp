// The profile editor on the title: the name field, the five animal slots with their
// selection view, the favourite badges, and the migration of older saves.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/keys/key_index.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "tests/title/settings/title_fixture.h"
#include "title/profile/profile_setting_manager.h"
#include "title/title_scene.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using testing::TitlePhone;

// Every test starts with the title loaded and the editor already open, reached through the title's
// own icon button. If the click in SetUp fails, the fatal assertion keeps the test body from
// running against a closed panel.
struct ProfileFixture : ::testing::Test {
  TitlePhone phone;
  void SetUp() override {
    phone.ShowTitle();
    ASSERT_TRUE(phone.Click("AnimalIconButton"));
    phone.Frames(20);
  }
  ProfileSettingManager& editor() { return phone.Get<ProfileSettingManager>("ProfilePanel"); }
  engine::InputField& field() { return phone.Get<engine::InputField>("ProfileNameField"); }
  // Open or closed is read from the scale of the contents, not from an active flag, so a caller
  // has to tick enough frames for the panel's animation before asking.
  bool PanelOpen() { return phone.Object("ProfilePanelContents").transform().localScale().x > 0.5f; }
  std::vector<engine::GameObject*> Badges() {
    std::vector<engine::GameObject*> out;
    // Children already marked destroyed are skipped, so only living badges count towards the sizes
    // the tests compare.
    for (auto* child : phone.Object("ProfileBadgeRow").transform().children())
      if (!child->gameObject().destroyed()) out.push_back(&child->gameObject());
    return out;
  }
};

TEST_F(ProfileFixture, TheNameLosesEmojiWhileTypedAndIsStoredWhenEditingEnds) {
  EXPECT_EQ(field().text(), "No name");
  // The typed bytes are "ab" and U+1F600. The emoji goes while the field is still being edited,
  // before any EndEdit.
  ASSERT_TRUE(field().SetTextFromUser("ab\xF0\x9F\x98\x80"));
  EXPECT_EQ(field().text(), "ab");
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"  ", "No name"}, {" Tom\xEF\xB7\xBD ", "Tom"}, {"はなこ", "はなこ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(field().SetTextFromUser(c.typed));
    // Trimming, the removal of U+FDFD and the fallback name belong to the end of editing. " Tom"
    // with U+FDFD and a space becomes "Tom", and that result must reach the store, this field and
    // the title's field alike.
    field().EndEdit();
    EXPECT_EQ(keys::Read(phone.stores(), keys::PlayerName), c.stored);
    EXPECT_EQ(field().text(), c.stored);
    EXPECT_EQ(phone.Get<engine::InputField>("NameInputField").text(), c.stored) << "the title shows the new name";
  }
}

TEST_F(ProfileFixture, OpeningShowsTheStoredNameWithoutSurrogates) {
  editor().CloseProfileView();
  // Writing the key directly goes past the field's own filter, so the stored name still holds
  // U+1F363 and has to lose it on the way into the field when the view is shown.
  keys::Write(phone.stores(), keys::PlayerName, "Ken\xF0\x9F\x8D\xA3");
  editor().ShowProfileView();
  EXPECT_EQ(field().text(), "Ken");
}

TEST_F(ProfileFixture, AnAnimalIsChosenForTheSlotBeingEditedAmongTheOwnedOnes) {
  // The argument is the slot being edited. It decides the colours and the sign shown here, and
  // also which key the chosen animal is written to later, EmoteHeartNumber for 2.
  editor().ShowSelectView(2);  // heart
  phone.Frames(30);
  EXPECT_TRUE(editor().selecting);
  EXPECT_EQ(editor().selectingProfileAnimalMode, 2);
  const ProfileModeColors heart = ColorsOfProfileMode(2);
  const auto outlines = phone.rt->FindGameObjectsWithTag(kProfileOutlineTag);
  // The count is asserted first because the colour loop below would pass on an empty list without
  // checking anything.
  ASSERT_EQ(outlines.size(), static_cast<size_t>(kProfileAnimalCount));
  for (auto* outline : outlines) EXPECT_EQ(outline->GetComponent<engine::Image>()->color, heart.outline);
  EXPECT_EQ(phone.Get<engine::Image>("ProfileSelectBackButton").color, heart.outline);
  EXPECT_EQ(phone.Get<engine::Image>("AnimalSelectButton6").color, heart.background);
  EXPECT_TRUE(phone.Object("ProfileSelectEmoteSign2").activeSelf());
  EXPECT_FALSE(phone.Object("ProfileSelectEmoteSign1").activeSelf());
  // Click returns false for a hidden or disabled button, so the refusal happens at the button
  // itself. Unearned badges behave differently: their click succeeds and then changes nothing.
  EXPECT_FALSE(phone.Click("AnimalSelectButton6")) << "an animal not owned cannot be chosen";
  EXPECT_FALSE(phone.Object("ProfileMainView").activeSelf()) << "the main view slid away";

  // Everything else of the editor waits while the selection is open.
  editor().ShowSelectView(3);
  // The slot must stay 2. Had the second call switched it to 3, the animal picked below would land
  // in another slot's key.
  EXPECT_EQ(editor().selectingProfileAnimalMode, 2);
  editor().BadgeSettingButtonPressed(0);
  EXPECT_FALSE(phone.Object("ProfileBadgeView").activeSelf());
  editor().CloseProfileView();
  // These frames give a wrongly started close the time to shrink the panel, so the check after
  // them means something.
  phone.Frames(20);
  EXPECT_TRUE(PanelOpen()) << "closing is ignored while the selection is open";

  ASSERT_TRUE(phone.Click("AnimalSelectButton4"));
  phone.Frames(30);
  EXPECT_FALSE(editor().selecting);
  EXPECT_EQ(keys::Read(phone.stores(), keys::EmoteHeartNumber), 4);
  // Only the edited slot changes; the icon keeps the 0 it was given at first launch.
  EXPECT_EQ(keys::Read(phone.stores(), keys::IconAnimalNumber), 0);
  EXPECT_EQ(phone.Get<engine::Image>("HeartSlotButton").sprite, "icon4");
  EXPECT_TRUE(phone.Object("ProfileMainView").activeSelf());
  EXPECT_FALSE(phone.Object("ProfileAnimalSelectView").activeSelf());

  // The icon slot writes the favourite animal along with the icon.
  ASSERT_TRUE(phone.Click("IconSlotButton"));
  EXPECT_FALSE(phone.Object("ProfileSelectEmoteSign2").activeSelf()) << "the icon slot has no emote sign";
  // Read before the choice, so that "icon5" further down shows a real change.
  EXPECT_EQ(phone.Get<engine::Image>(std::string(names::kAnimalIconImage)).sprite, "icon0");
  ASSERT_TRUE(phone.Click("AnimalSelectButton5"));
  EXPECT_EQ(keys::Read(phone.stores(), keys::IconAnimalNumber), 5);
  EXPECT_EQ(keys::Read(phone.stores(), keys::EmoteMyAnimal), 5);
  EXPECT_EQ(phone.Get<engine::Image>(std::string(names::kAnimalIconImage)).sprite, "icon5")
      << "the title's icon follows the new icon animal";
  // CloseProfileView does nothing while a selection is open, so the selection gets its frames to
  // finish first.
  phone.Frames(30);
  editor().CloseProfileView();
  phone.Frames(20);
  EXPECT_FALSE(PanelOpen());
}

TEST(ProfileModeColors, EachSlotHasItsPairAndAnyOtherTheFallback) {
  const struct {
    int mode;
    engine::Color outline, background;
  } cases[] = {
      {0, engine::Color::FromBytes(255, 187, 0), engine::Color::FromBytes(255, 210, 30)},
      {1, engine::Color::FromBytes(6, 181, 165), engine::Color::FromBytes(7, 207, 151)},
      {2, engine::Color::FromBytes(255, 78, 158), engine::Color::FromBytes(255, 112, 170)},
      {3, engine::Color::FromBytes(60, 164, 248), engine::Color::FromBytes(100, 181, 247)},
      {4, engine::Color::FromBytes(248, 89, 60), engine::Color::FromBytes(255, 133, 83)},
      {5, engine::Color::FromBytes(255, 195, 1), engine::Color::FromBytes(255, 195, 1)},
      {-1, engine::Color::FromBytes(255, 195, 1), engine::Color::FromBytes(255, 195, 1)},
  };
  // Modes 5 and -1 lie just outside the slots on either side. Their fallback uses one colour for
  // outline and background, and it is not slot 0's similar yellow: 255, 195, 1 against an outline
  // of 255, 187, 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(ColorsOfProfileMode(c.mode).outline, c.outline);
    EXPECT_EQ(ColorsOfProfileMode(c.mode).background, c.background);
  }
}

TEST_F(ProfileFixture, OnlyEarnedBadgesBecomeFavouritesAndABadgeSitsInOneSlot) {
  // The earned badges are replaced before the view opens, so its overlays are checked against 1
  // and 4.
  editor().collection.availableBadges = [] { return std::vector<int>{1, 4}; };
  editor().BadgeSettingButtonPressed(0);
  phone.Frames(30);
  ASSERT_TRUE(phone.Object("ProfileBadgeView").activeSelf());
  for (int badge = 0; badge < kBadgeCount; ++badge) {
    SCOPED_TRACE(badge);
    const bool earned = badge == 1 || badge == 4;
    EXPECT_EQ(phone.Object("BadgeSelectButton" + std::to_string(badge)).transform().Find("Overlay")->gameObject().activeSelf(), !earned);
  }
  // The button of an unearned badge still accepts the click, hence the ASSERT_TRUE. What must hold
  // is that the slot stays at -1 and the view stays open for another choice.
  ASSERT_TRUE(phone.Click("BadgeSelectButton2"));
  EXPECT_EQ(keys::Read(phone.stores(), keys::FavoriteBadge0), -1) << "a badge not earned changes nothing";
  EXPECT_TRUE(editor().selecting);
  EXPECT_TRUE(phone.Object("ProfileBadgeView").activeSelf());

  ASSERT_TRUE(phone.Click("BadgeSelectButton4"));
  phone.Frames(30);
  EXPECT_FALSE(editor().selecting);
  EXPECT_EQ(keys::Read(phone.stores(), keys::FavoriteBadge0), 4);
  auto badges = Badges();
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges[0]->GetComponent<engine::Image>()->sprite, "badge4");
  // Slot 0 sits at x -173.6 and slot 2 at +173.6, so the position tells which slot a badge is
  // drawn in.
  EXPECT_EQ(badges[0]->transform().localPosition(), (engine::Vec2{-173.6f, -447.0f}));
  EXPECT_FLOAT_EQ(badges[0]->transform().localScale().x, 0.85f);

  // The same badge into slot 2 moves it there; slot 0 takes what slot 2 held.
  editor().BadgeSettingButtonPressed(2);
  ASSERT_TRUE(phone.Click("BadgeSelectButton4"));
  phone.Frames(30);
  // Slots 0 and 2 go from 4 and -1 to -1 and 4: a swap, which keeps one badge from showing twice.
  EXPECT_EQ(keys::Read(phone.stores(), keys::FavoriteBadge2), 4);
  EXPECT_EQ(keys::Read(phone.stores(), keys::FavoriteBadge0), -1);
  // The list is fetched again because the pointers taken before the move may belong to badges
  // since replaced.
  badges = Badges();
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges[0]->transform().localPosition(), (engine::Vec2{173.6f, -447.0f}));

  editor().BadgeSettingButtonPressed(2);
  ASSERT_TRUE(phone.Click("BadgeSelectNoneButton"));
  phone.Frames(2);
  // An empty slot is stored as -1, since 0 is itself a badge number.
  EXPECT_EQ(keys::Read(phone.stores(), keys::FavoriteBadge2), -1);
  EXPECT_TRUE(Badges().empty());
}

TEST(ProfileMigration, MissingNumbersAreFilledFromWhatTheSaveHas) {
  const struct {
    const char* what;
    int favourite;  // -1: no "EmoteMyAnimal"
    bool hasGood;
    std::array<int, 5> expected;  // icon, good, heart, sweat, fire
  } cases[] = {
      {"first launch", -1, false, {0, 0, 0, 0, 0}},
      {"one favourite animal", 7, false, {7, 7, 7, 7, 0}},
      {"already migrated", 7, true, {3, 2, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own phone, as the numbers filled in by one run would make the next save
    // look migrated.
    TitlePhone phone;
    platform::Stores& s = phone.stores();
    if (c.favourite >= 0) keys::Write(s, keys::EmoteMyAnimal, c.favourite);
    if (c.hasGood) {
      keys::Write(s, keys::IconAnimalNumber, 3);
      keys::Write(s, keys::EmoteGoodNumber, 2);
    }
    // Showing the title is what runs the migration, so the old save must be written before this. A
    // lone favourite of 7 spreads to icon, good, heart and sweat, while fire gets 0.
    phone.ShowTitle();
    const std::array<int, 5> got = {keys::Read(s, keys::IconAnimalNumber), keys::Read(s, keys::EmoteGoodNumber),
                                    keys::Read(s, keys::EmoteHeartNumber), keys::Read(s, keys::EmoteAseriNumber),
                                    keys::Read(s, keys::EmoteFireNumber)};
    EXPECT_EQ(got, c.expected);
    if (c.hasGood) {
      // Reading a missing key also gives 0, so the values above can't tell an untouched key from a
      // written one; HasKey can.
      EXPECT_FALSE(s.obscured->HasKey("EmoteFireNumber")) << "a migrated save is left alone";
      continue;
    }
    // For the other saves all five keys must really exist afterwards, even where the number filled
    // in is 0.
    for (const char* key : {"IconAnimalNumber", "EmoteGoodNumber", "EmoteHeartNumber", "EmoteAseriNumber", "EmoteFireNumber"})
      EXPECT_TRUE(s.obscured->HasKey(key)) << key;
  }
}

}  // namespace
}  // namespace zt::title
