/*
 * Builds the banner's child objects in code and later fills them for one player.
 * BuildVSProfileBanner must run first: it scales the banner, creates the labels, icons and badge
 * row, and stores weak references to them in the component. SetBanner and ShowBadges then work
 * through those references, so a child that no longer exists is skipped.
 */
#include "match/profile/vs_profile_banner.h"

#include <string>

#include "economy/profile/badge_banner_controller.h"
#include "economy/profile/badge_manager.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace zt::match {

namespace {

using engine::Vec2;

// Inside a 810 x 160 banner: the icon at the left, name and rating on the top row, the
// record below them.
constexpr Vec2 kIconAt{-330.0f, 0.0f}, kIconSize{120.0f, 120.0f};
constexpr Vec2 kNameAt{-60.0f, 35.0f}, kNameSize{420.0f, 60.0f};
constexpr Vec2 kRateAt{260.0f, 35.0f}, kRateSize{180.0f, 60.0f};
constexpr Vec2 kSenrekiAt{40.0f, -35.0f}, kSenrekiSize{620.0f, 60.0f};
constexpr int kBannerFont = 36;
// The banner reaches 80 below its centre, so this row lies under its lower edge.
constexpr Vec2 kBadgeRowAt{230.0f, -125.0f};
// The most of the screen's width a banner takes.
constexpr float kScreenShare = 0.96f;

engine::GameObject& Child(engine::Runtime& rt, std::string name, engine::GameObject& parent, Vec2 at) {
  engine::GameObject& go = rt.CreateObject(std::move(name), &parent.transform());
  go.transform().SetLocalPosition(at);
  return go;
}

engine::ObjectRef MakeText(engine::Runtime& rt, std::string name, engine::GameObject& parent, Vec2 at, Vec2 size) {
  engine::GameObject& go = Child(rt, std::move(name), parent, at);
  auto* label = go.AddComponent<engine::Label>();
  label->size = size;
  label->fontSize = kBannerFont;
  label->raycastTarget = false;
  return go.weak();
}

// Icons share one position and start inactive, so none shows until SetBanner turns one on; two
// active at once would overlap.
engine::ObjectRef MakeIcon(engine::Runtime& rt, std::string name, std::string sprite, engine::GameObject& parent) {
  engine::GameObject& go = Child(rt, std::move(name), parent, kIconAt);
  auto* image = go.AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->size = kIconSize;
  image->raycastTarget = false;
  go.SetActive(false);
  return go.weak();
}

// Does nothing when the object is gone or carries no label.
void SetText(const engine::ObjectRef& ref, std::string_view text) {
  if (auto go = ref.lock())
    if (auto* label = go->GetComponent<engine::Label>()) label->text = std::string(text);
}

void SetActive(const engine::ObjectRef& ref, bool on) {
  if (auto go = ref.lock()) go->SetActive(on);
}

}  // namespace

void VSProfileBanner::SetBanner(std::string_view namestring, std::string_view ratestring,
                                std::string_view senrekiString, int32_t iconNumber) {
  SetText(nameText, namestring);
  SetText(rateText, ratestring);
  SetText(senrekiText, senrekiString);
  SetActive(collaborationIcon, false);
  // Leaves before the cast below, which would turn a negative number into a huge index. The texts
  // are already set by then.
  if (iconNumber < 0 || iconAnimalObjects.empty()) return;
  // With 21 icons, number 20 shows the last one and 21 falls back to icon 0.
  const size_t shown = static_cast<size_t>(iconNumber) < iconAnimalObjects.size() ? static_cast<size_t>(iconNumber) : 0;
  // Every icon is set, not just the chosen one, so the icon of an earlier call goes off.
  for (size_t i = 0; i < iconAnimalObjects.size(); ++i) SetActive(iconAnimalObjects[i], i == shown);
}

void VSProfileBanner::ShowBadges(std::string_view badgesText) {
  if (auto row = badgeRow.lock())
    if (auto* badges = row->GetComponent<economy::BadgeBannerController>())
      badges->ShowBadge(economy::ConvertStringToFavoriteBadgeArray(badgesText));
}

VSProfileBanner& BuildVSProfileBanner(engine::Runtime& rt, engine::GameObject& banner) {
  // A banner wider than a narrow screen shrinks to fit it, with all it holds.
  if (const auto* picture = banner.GetComponent<engine::Image>(); picture && picture->size.x > 0.0f) {
    // An 810 wide banner on a 720 wide screen gets 0.96 * 720 / 810, about 0.85. A result of 1 or
    // more leaves the scale alone, so a banner is never enlarged. The width check above keeps the
    // division from meeting zero.
    const float fit = kScreenShare * rt.screenSize().x / picture->size.x;
    if (fit < 1.0f) banner.transform().SetLocalScale({fit, fit});
  }
  auto* component = banner.AddComponent<VSProfileBanner>();
  component->nameText = MakeText(rt, "NameText", banner, kNameAt, kNameSize);
  component->rateText = MakeText(rt, "RateText", banner, kRateAt, kRateSize);
  component->senrekiText = MakeText(rt, "SenrekiText", banner, kSenrekiAt, kSenrekiSize);
  // The order of creation matters: SetBanner uses the player's icon number as the index into this
  // list.
  for (int i = 0; i < kProfileIconCount; ++i)
    component->iconAnimalObjects.push_back(
        MakeIcon(rt, "IconAnimal" + std::to_string(i), "icon" + std::to_string(i), banner));
  component->collaborationIcon = MakeIcon(rt, "CollaborationIcon", "icon_collaboration", banner);
  engine::GameObject& badges = Child(rt, "BadgeRow", banner, kBadgeRowAt);
  badges.AddComponent<economy::BadgeBannerController>();
  badges.SetActive(false);
  component->badgeRow = badges.weak();
  return *component;
}

}  // namespace zt::match
