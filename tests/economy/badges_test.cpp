// Badges from the records, the three favourite slots and their text, the badge row the
// opponent's text draws, and the icon placement of the profile animals.
#include <gtest/gtest.h>

#include "economy/profile/animal_icon_setting_controller.h"
#include "economy/profile/badge_banner_controller.h"
#include "economy/profile/badge_manager.h"
#include "economy/profile/emote_icon_images.h"
#include "engine/ui/image.h"
#include "tests/economy/economy_device.h"

namespace zt::economy {
namespace {

using testing::EconomyDevice;

// Checks how stored ratings become earned badges, how three favourite slots keep their contents,
// and how those slots travel as text to a drawn row. Ratings go into the store first, then the
// badge manager reads them. Favourites pass through its setter or restore call and come out as
// comma-separated text, which the parser turns back into numbers for the banner controller. The
// last tests place animal icons, where the shared image object is created before the icon that
// shows its sprites. In the favourites and the text, -1 marks an empty place.
TEST(Badges, EarnedByRatingThresholds) {
  struct Case {
    int season7Max;
    int iceMax, iceNow;
    int dinoMax, dinoNow;
    std::vector<int> earned;
  };
  // Columns are the season 7 maximum, then maximum and current rating for each of the two events.
  // The pairs 1649/1650 and 1849/1850 pin the first two season limits to the exact point. Badges 0
  // to 2 follow the season, 3 to 5 icemode and 6 to 8 dinosaur. A current rating of 1760 earns 3
  // and 4 although the stored maximum is still 1500.
  const Case cases[] = {
      {1500, 1500, 1500, 1500, 1500, {}},
      {1649, 1599, 1500, 1500, 1599, {}},
      {1650, 1500, 1500, 1500, 1500, {0}},
      {1849, 1500, 1500, 1500, 1500, {0}},
      {1850, 1500, 1500, 1500, 1500, {0, 1}},
      {2100, 1500, 1500, 1500, 1500, {0, 1, 2}},
      {1500, 1500, 1760, 1500, 1500, {3, 4}},  // the current event rating counts too
      {1500, 1900, 1200, 1750, 1600, {3, 4, 5, 6, 7}},
      {1500, 1500, 1500, 1900, 1500, {6, 7, 8}},
  };
  for (const Case& c : cases) {
    EconomyDevice phone;
    platform::Stores& s = phone.stores();
    keys::Write(s, keys::RecordKey(keys::RatingMax, keys::Season7Scope()), c.season7Max);
    keys::Write(s, keys::RecordKey(keys::RatingMax, keys::EventScope("icemode")), c.iceMax);
    keys::Write(s, keys::RecordKey(keys::Rating, keys::EventScope("icemode")), c.iceNow);
    keys::Write(s, keys::RecordKey(keys::RatingMax, keys::EventScope("dinosaur")), c.dinoMax);
    keys::Write(s, keys::RecordKey(keys::Rating, keys::EventScope("dinosaur")), c.dinoNow);
    auto& badges = BadgeManager::Instance(*phone.rt);
    EXPECT_EQ(badges.GetAvailableBadges(), c.earned) << c.season7Max << " " << c.iceNow << " " << c.dinoMax;
    // The single-badge query must agree with the list for every badge number, so the two ways of
    // asking cannot drift apart.
    for (int b = 0; b < kBadgeCount; ++b)
      EXPECT_EQ(badges.CheckBadgeAvailable(b), std::count(c.earned.begin(), c.earned.end(), b) == 1);
  }
}

// The steps run in order on one manager, so each expectation builds on the step before. Putting 4
// into slot 0 of {2, 4, -1} moves the displaced 2 into slot 1, where 4 came from, giving {4, 2,
// -1}. Writing -1 clears just that slot and swaps nothing, even though slot 2 is empty too.
// Repeating a placement changes nothing.
TEST(Badges, FavouriteSlotsSwapSoABadgeIsInOneSlot) {
  EconomyDevice phone;
  auto& badges = BadgeManager::Instance(*phone.rt);
  EXPECT_EQ(badges.GetFavoriteBadgeArrayString(), "-1,-1,-1");
  struct Step {
    int pos, badge;
    std::array<int, 3> after;
  };
  const Step steps[] = {
      {0, 2, {2, -1, -1}}, {1, 4, {2, 4, -1}}, {0, 4, {4, 2, -1}}, {1, -1, {4, -1, -1}},
      {2, 4, {-1, -1, 4}}, {2, 4, {-1, -1, 4}}, {3, 1, {-1, -1, 4}},  // no slot 3
  };
  for (const Step& s : steps) {
    badges.SetFavoriteBadge(s.pos, s.badge);
    EXPECT_EQ(badges.GetFavoriteBadgeArray(), s.after) << s.pos << " <- " << s.badge;
  }
  EXPECT_EQ(badges.GetFavoriteBadgeArrayString(), "-1,-1,4");
}

// A two-value backup is refused whole, so the slots keep their earlier contents instead of being
// half filled. A three-value one replaces the slots as they stand, with -1 kept as an empty place.
TEST(Badges, RestoreNeedsThreeValues) {
  EconomyDevice phone;
  auto& badges = BadgeManager::Instance(*phone.rt);
  badges.SaveFavoriteBadgesFromDataBackUp({1, 2});
  EXPECT_EQ(badges.GetFavoriteBadgeArrayString(), "-1,-1,-1");
  badges.SaveFavoriteBadgesFromDataBackUp({5, -1, 7});
  EXPECT_EQ(badges.GetFavoriteBadgeArrayString(), "5,-1,7");
}

// The parser never rejects the text as a whole: a part that is no number, or too large for an int,
// becomes -1 and its neighbours keep their places. It doesn't enforce three values either, so
// "1,2" stays two long and the row has to deal with the length.
TEST(Badges, TextFromTheOpponentParses) {
  struct Case {
    const char* text;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"2,-1,4", {2, -1, 4}}, {"-1,-1,-1", {-1, -1, -1}}, {"", {-1}},
      {"3,x,5", {3, -1, 5}},  {"1,2", {1, 2}},           {"99999999999,1,2", {-1, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertStringToFavoriteBadgeArray(c.text), c.values) << c.text;
}

struct BadgeRow : EconomyDevice {
  BadgeBannerController* row = nullptr;
  BadgeRow() {
    engine::GameObject& go = rt->CreateObject("BadgeRow");
    row = go.AddComponent<BadgeBannerController>();
  }
  // Children already marked destroyed are left out, so the count is right even while they are
  // still listed under the row.
  int visibleBadges() {
    int n = 0;
    for (engine::Transform* child : row->transform().children()) n += !child->gameObject().destroyed();
    return n;
  }
};

TEST(BadgeRowTest, DrawsThePublishedBadgesAtTheirPlaces) {
  struct Case {
    const char* text;
    bool shown;
    std::vector<int> atPositions;
  };
  // A row with three empty slots stays hidden, and so does a two-value array. A number without a
  // template is treated as an empty slot, so "9,1,-1" still shows badge 1 in the middle.
  const Case cases[] = {
      {"-1,-1,-1", false, {}},
      {"-1,5,-1", true, {-1, 5, -1}},
      {"2,0,8", true, {2, 0, 8}},
      {"9,1,-1", true, {-1, 1, -1}},  // no badge template 9
      {"4,4", false, {}},
  };
  for (const Case& c : cases) {
    BadgeRow r;
    r.row->ShowBadge(ConvertStringToFavoriteBadgeArray(c.text));
    EXPECT_EQ(r.row->gameObject().activeSelf(), c.shown) << c.text;
    if (!c.shown) continue;
    EXPECT_EQ(r.row->shown(), c.atPositions) << c.text;
    for (engine::Transform* child : r.row->transform().children()) {
      EXPECT_FLOAT_EQ(child->localScale().x, 0.55f);
      const float x = child->localPosition().x;
      // The three places are centred on zero and 104 units apart.
      EXPECT_TRUE(x == -104.0f || x == 0.0f || x == 104.0f) << x;
    }
  }
}

// The first call draws three badges and the second one, so a count of 1 shows that the old ones
// were removed and not added to. A missing array is different from an array of empty slots: it
// leaves the row visible.
TEST(BadgeRowTest, ShowingAgainReplacesTheRow) {
  BadgeRow r;
  r.row->ShowBadge(std::vector<int>{1, 2, 3});
  r.row->ShowBadge(std::vector<int>{-1, 5, -1});
  r.rt->Tick(0.016f);
  EXPECT_EQ(r.visibleBadges(), 1);
  r.row->ShowBadge(std::nullopt);
  EXPECT_TRUE(r.row->gameObject().activeSelf()) << "no array changes nothing";
}

TEST(AnimalIcons, PlacementByAnimal) {
  EconomyDevice phone;
  engine::GameObject& shared = phone.rt->CreateObject(std::string(EmoteIconImageAddressable::kObjectName));
  shared.AddComponent<EmoteIconImageAddressable>();  // loads its images as it awakes
  engine::GameObject& iconObject = phone.rt->CreateObject("Icon");
  auto* image = iconObject.AddComponent<engine::Image>();
  image->size = {180, 180};
  auto* icon = iconObject.AddComponent<AnimalIconSettingController>();
  icon->isCustomScale = true;
  icon->SetAnimalIconImage(12);
  EXPECT_EQ(icon->GetAnimalIconCount(), 21);
  EXPECT_EQ(image->sprite, "Assets/Emote_new_images/zebra2_emote.png");
  EXPECT_FLOAT_EQ(iconObject.transform().localScale().x, -1.2f) << "the zebra is mirrored";
  EXPECT_FLOAT_EQ(iconObject.transform().localPosition().x, -24.0f);
  icon->SetAnimalIconImage(10);
  EXPECT_FLOAT_EQ(iconObject.transform().localRotation(), 18.0f);
  // With 21 icons the last valid number is 20, so 21 is one past the end. The number falls back to
  // 0, while the sprite is still the one set for animal 10 just before.
  icon->SetAnimalIconImage(21);
  EXPECT_EQ(icon->iconAnimalNumber, 0);
  EXPECT_EQ(image->sprite, "Assets/Emote_new_images/camel_emote2.png") << "the image stays";
}

}  // namespace
}  // namespace zt::economy

namespace zt::economy {
namespace {

TEST(AnimalIcons, TheFavouriteAnimalPickerStoresAndPlacesTheChoice) {
  testing::EconomyDevice phone;
  engine::GameObject& image = phone.rt->CreateObject(std::string(FavoriteAnimalSelect::kImageObject));
  image.AddComponent<engine::Image>();
  image.transform().SetLocalPosition({10, 20});
  auto* picker = phone.rt->CreateObject("Picker").AddComponent<FavoriteAnimalSelect>();
  // The expected places are offsets from the starting point (10, 20): animal 2 sits 15 lower, 3
  // sits 4 to the left and 5 lower. One picker handles the choices in turn, so animal 5 returning
  // to (10, 20) after 4 moved the image to (10, 0) shows that offsets don't add up from choice to
  // choice.
  const struct {
    int n;
    engine::Vec2 at;
  } cases[] = {{0, {10, 20}}, {2, {10, 5}}, {3, {6, 15}}, {4, {10, 0}}, {5, {10, 20}}};
  for (const auto& c : cases) {
    picker->AnimalSelectButtonPressed(c.n);
    EXPECT_EQ(keys::Read(phone.stores(), keys::EmoteMyAnimal), c.n);
    EXPECT_EQ(image.GetComponent<engine::Image>()->sprite, "icon" + std::to_string(c.n));
    EXPECT_FLOAT_EQ(image.transform().localPosition().x, c.at.x) << c.n;
    EXPECT_FLOAT_EQ(image.transform().localPosition().y, c.at.y) << c.n;
  }
  // The store still holds 5 from the last loop step, so an unchanged value means the press was
  // ignored.
  picker->AnimalSelectButtonPressed(6);
  EXPECT_EQ(keys::Read(phone.stores(), keys::EmoteMyAnimal), 5) << "only six buttons";
}

}  // namespace
}  // namespace zt::economy
