/*
 * Builds the badge screen and keeps it in step with the stored favourites. The builder creates
 * every slot, cell and badge picture once; after that Refresh only switches them on or off and
 * recolours them. Taps change either the selected slot or, through BadgeManager, the stored
 * favourites, and then redraw everything. Refresh finds the objects by name path, so the names
 * used by the builder and by Refresh must match.
 */
#include "economy/profile/badge_select_view.h"

#include <string>

#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "economy/profile/badge_banner_controller.h"
#include "economy/profile/badge_manager.h"
#include "economy/views/view_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace zt::economy {

namespace {

constexpr engine::Color kSelectedSlot{1.0f, 0.85f, 0.3f, 1.0f};
constexpr engine::Color kSlotFrame{0.3f, 0.36f, 0.48f, 1.0f};

}  // namespace

void BadgeSelectView::Show() {
  gameObject().SetActive(true);
  Refresh();
}

void BadgeSelectView::Close() { gameObject().SetActive(false); }

// The selection is only a field of this view: it is not stored, and it survives Close and Show.
void BadgeSelectView::SelectSlot(int slot) {
  if (slot < 0 || slot >= kFavoriteBadgeSlots) return;
  selectedSlot = slot;
  Refresh();
}

void BadgeSelectView::BadgePressed(int badge) {
  BadgeManager& badges = BadgeManager::Instance(runtime());
  // Removal must get past the earned check, because -1 is no badge and would never be found among
  // the earned ones.
  if (badge != core::keys::kNoBadge && !badges.CheckBadgeAvailable(badge)) return;
  badges.SetFavoriteBadge(selectedSlot, badge);
  // The whole view is redrawn, since a swap can change a second slot besides the selected one.
  Refresh();
}

void BadgeSelectView::Refresh() {
  BadgeManager& badges = BadgeManager::Instance(runtime());
  const auto favourites = badges.GetFavoriteBadgeArray();
  for (int slot = 0; slot < kFavoriteBadgeSlots; ++slot) {
    engine::GameObject* frame = views::ChildObject(gameObject(), "Favourites/Slot" + std::to_string(slot));
    if (!frame) continue;
    if (auto* image = frame->GetComponent<engine::Image>()) image->color = slot == selectedSlot ? kSelectedSlot : kSlotFrame;
    // Shows at most one of the slot's nine pictures. An empty slot holds -1, which equals no b, so
    // all of them go dark.
    for (int b = 0; b < kBadgeCount; ++b) views::SetActive(*frame, "Badge" + std::to_string(b), favourites[slot] == b);
  }
  for (int b = 0; b < kBadgeCount; ++b) {
    engine::GameObject* cell = views::ChildObject(gameObject(), "Badges/Cell" + std::to_string(b));
    if (!cell) continue;
    // An unearned badge keeps its place in the grid but cannot be pressed and lies under the
    // overlay.
    const bool earned = badges.CheckBadgeAvailable(b);
    if (auto* button = cell->GetComponent<engine::Button>()) button->interactable = earned;
    views::SetActive(*cell, "Overlay", !earned);
  }
}

// Returns the view hidden and not yet refreshed; Show must run before the slots and locks reflect
// the stored state.
BadgeSelectView& BuildBadgeSelectView(engine::Runtime& rt) {
  using namespace views;
  engine::GameObject& view = ViewPanel(rt, BadgeSelectView::kObjectName, {1000, 1400}, 610,
                                       core::Localized(rt, {.jp = "バッジ", .en = "Badges", .ko = "배지", .de = "Abzeichen"}));
  auto* select = view.AddComponent<BadgeSelectView>();
  engine::Transform& t = view.transform();
  Text(rt, t, "FavouritesLabel", {0, 500}, {900, 70}, 38,
       core::Localized(rt, {.jp = "お気に入り", .en = "Favourites", .ko = "즐겨찾기", .de = "Favoriten"}));
  engine::GameObject& favourites = rt.CreateObject("Favourites", &t);
  for (int slot = 0; slot < kFavoriteBadgeSlots; ++slot) {
    engine::Button& frame = TextButton(rt, favourites.transform(), "Slot" + std::to_string(slot),
                                       {(slot - 1) * 240.0f, 360}, {210, 210}, kSlotFrame, "", 30);
    frame.onClick.AddListener(*select, [select, slot] { select->SelectSlot(slot); });
    // Each slot carries all nine pictures, hidden, so that a change of favourite needs no new
    // objects.
    for (int b = 0; b < kBadgeCount; ++b) MakeBadge(rt, frame.transform(), b).SetActive(false);
  }
  engine::GameObject& grid = rt.CreateObject("Badges", &t);
  for (int b = 0; b < kBadgeCount; ++b) {
    engine::GameObject& cell = rt.CreateObject("Cell" + std::to_string(b), &grid.transform());
    // Three columns centred on x 0, with rows going down. Badge 5 is in column 2 and row 1, so it
    // sits at x 240, y -130.
    cell.transform().SetLocalPosition({(b % 3 - 1) * 240.0f, 100.0f - (b / 3) * 230.0f});
    auto* face = cell.AddComponent<engine::Image>();
    face->size = {200, 200};
    face->color = engine::Color::Clear();
    MakeBadge(rt, cell.transform(), b);
    engine::Image& overlay = Panel(rt, cell.transform(), "Overlay", {}, {190, 190}, engine::Color{0.1f, 0.1f, 0.15f, 0.7f});
    // The overlay only dims the badge, so it is kept out of hit testing on the cell.
    overlay.raycastTarget = false;
    cell.AddComponent<engine::Button>()->onClick.AddListener(*select, [select, b] { select->BadgePressed(b); });
  }
  TextButton(rt, t, "RemoveBadgeButton", {0, -600}, {420, 110}, kQuiet,
             core::Localized(rt, {.jp = "はずす", .en = "Remove", .ko = "해제", .de = "Entfernen"}))
      .onClick.AddListener(*select, [select] { select->BadgePressed(core::keys::kNoBadge); });
  TextButton(rt, t, "BadgeCloseButton", {420, 630}, {110, 110}, kQuiet, "×", 56)
      .onClick.AddListener(*select, [select] { select->Close(); });
  view.SetActive(false);
  return *select;
}

}  // namespace zt::economy
