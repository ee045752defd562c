/*
 * Draws a row of up to three badges from a list of badge numbers. ShowBadge decides between
 * leaving the row alone, hiding it and rebuilding it; a rebuild destroys the old children and
 * makes new ones through MakeBadge, which takes colours and caption from a fixed table. shown_
 * records what was placed at each position.
 */
#include "economy/profile/badge_banner_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include "economy/views/view_kit.h"
#include "engine/runtime.h"

namespace zt::economy {

namespace {

// Season 7 in gold, the ice event in blue, the dinosaur event in green; three tiers each.
constexpr BadgeLook kLooks[9] = {
    {0.80f, 0.55f, 0.30f, "S7 1650"}, {0.78f, 0.78f, 0.82f, "S7 1850"}, {1.00f, 0.80f, 0.20f, "S7 2100"},
    {0.55f, 0.80f, 1.00f, "ICE 1600"}, {0.35f, 0.65f, 1.00f, "ICE 1750"}, {0.15f, 0.45f, 0.95f, "ICE 1900"},
    {0.55f, 0.85f, 0.45f, "DINO 1600"}, {0.35f, 0.70f, 0.30f, "DINO 1750"}, {0.15f, 0.55f, 0.20f, "DINO 1900"},
};

}  // namespace

// Numbers outside 0 to 8 fall back to the first entry, so -1 and 9 both give "S7 1650" and the
// table is not read out of bounds.
const BadgeLook& LookOfBadge(int badge) { return kLooks[badge >= 0 && badge < 9 ? badge : 0]; }

engine::GameObject& MakeBadge(engine::Runtime& rt, engine::Transform& parent, int badge) {
  const BadgeLook& look = LookOfBadge(badge);
  // The badge's own drawing (content/art/badgeN) with its threshold on a band below its middle.
  engine::Image& image = views::Panel(rt, parent, "Badge" + std::to_string(badge), {}, {180, 180}, engine::Color::White());
  image.sprite = "badge" + std::to_string(badge);
  image.raycastTarget = false;
  // The band takes the badge's colour at half brightness, as a darker backing for the caption.
  engine::Image& band = views::Panel(rt, image.transform(), "Band", {0, -62}, {150, 44}, engine::Color{look.r * 0.5f, look.g * 0.5f, look.b * 0.5f, 0.9f});
  band.raycastTarget = false;
  views::Text(rt, band.transform(), "Caption", {}, {146, 40}, 28, look.caption);
  return image.gameObject();
}

void BadgeBannerController::Clear() {
  // A copy, so destroying children cannot disturb the loop. Whatever hangs under this object goes,
  // so keep other content elsewhere.
  const std::vector<engine::Transform*> children = transform().children();
  for (engine::Transform* child : children) runtime().Destroy(child->gameObject());
  shown_.clear();
}

void BadgeBannerController::HideBadge() { gameObject().SetActive(false); }

void BadgeBannerController::ShowBadge(const std::optional<std::vector<int>>& badgeNumberArray) {
  if (!badgeNumberArray) return;
  const std::vector<int>& values = *badgeNumberArray;
  const bool any = std::any_of(values.begin(), values.end(), [](int v) { return v >= 0; });
  if (values.size() < 3 || !any) {
    HideBadge();
    return;
  }
  Clear();
  gameObject().SetActive(true);
  shown_.assign(3, -1);
  for (int j = 0; j < 3; ++j) {
    const int v = values[j];
    // A skipped entry keeps its place: {2, -1, 4} leaves the middle empty and shown_ at -1 there.
    if (v < 0 || j >= badgeTemplateCount || v >= badgeTemplateCount) continue;
    engine::GameObject& badge = MakeBadge(runtime(), transform(), v);
    badge.transform().SetLocalScale({kBadgeScale, kBadgeScale});
    // A badge is 180 * 0.55 = 99 wide, so a spacing of 104 leaves a gap of 5.
    badge.transform().SetLocalPosition({(j - 1) * kBadgeSpacing, 0.0f});
    shown_[j] = v;
  }
}

}  // namespace zt::economy
