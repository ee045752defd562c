/*
 * Shows up to three badges in a row from a list of badge numbers. ShowBadge either hides the
 * banner or rebuilds its children from scratch, recording in shown_ what each place holds.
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

// A number outside 0 to 8 gets the first look, so the table is never read out of bounds.
const BadgeLook& LookOfBadge(int badge) { return kLooks[badge >= 0 && badge < 9 ? badge : 0]; }

engine::GameObject& MakeBadge(engine::Runtime& rt, engine::Transform& parent, int badge) {
  const BadgeLook& look = LookOfBadge(badge);
  engine::Image& image =
      views::Panel(rt, parent, "Badge" + std::to_string(badge), {}, {180, 180}, engine::Color{look.r, look.g, look.b, 1});
  image.raycastTarget = false;
  views::Text(rt, image.transform(), "Caption", {}, {180, 80}, 34, look.caption);
  return image.gameObject();
}

void BadgeBannerController::Clear() {
  // Works on a copy of the child list, so destroying children cannot disturb the loop.
  const std::vector<engine::Transform*> children = transform().children();
  for (engine::Transform* child : children) runtime().Destroy(child->gameObject());
  shown_.clear();
}

void BadgeBannerController::HideBadge() { gameObject().SetActive(false); }

// No list at all leaves the banner as it is, while a list shorter than three or with only negative
// numbers hides it.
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
  // Each place starts at -1, meaning empty, and keeps that value if its number is skipped.
  shown_.assign(3, -1);
  for (int j = 0; j < 3; ++j) {
    const int v = values[j];
    if (v < 0 || j >= badgeTemplateCount || v >= badgeTemplateCount) continue;
    engine::GameObject& badge = MakeBadge(runtime(), transform(), v);
    badge.transform().SetLocalScale({kBadgeScale, kBadgeScale});
    // Places 0, 1 and 2 land at minus one spacing, 0 and plus one spacing. A skipped badge leaves
    // its gap: {-1, 4, -1} puts badge 4 in the middle.
    badge.transform().SetLocalPosition({(j - 1) * kBadgeSpacing, 0.0f});
    shown_[j] = v;
  }
}

}  // namespace zt::economy
