/*
 * Builds a grid of animal buttons and a tabbed screen around it, and locks or unlocks the buttons
 * from a list of owned animal numbers. A tab press reaches ShowSlot through the segment
 * controller's event; ShowSlot asks MyEmoteAnimalListManager for that slot's list, hands it to the
 * grid and rewrites the owned count. The grid passes each cell its state, and a press on an
 * unlocked cell goes out through onAnimalSelected. An animal's number is also its position in the
 * grid's cell vector.
 */
#include "economy/collection/emote_and_icon_select_view.h"

#include <algorithm>
#include <string>

#include "core/config/qz_common_action.h"
#include "core/localisation/localized_text.h"
#include "core/ui/qz_segment_controller.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "economy/profile/emote_icon_images.h"
#include "economy/views/slot_look.h"
#include "economy/views/view_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace zt::economy {

// Keeps the flag, the button's reaction and the overlay in step; the overlay is visible exactly
// when the cell is disabled.
void EmoteAnimalSelectButtonCell::ChangeEnableStatus(bool status) {
  enabled_ = status;
  if (button) button->interactable = status;
  if (auto overlay = overlayObject.lock()) overlay->SetActive(!status);
}

// Tests each cell's index for membership, so the order of the list and repeated entries do not
// matter. A list of {0, 6} unlocks those two cells and locks the rest; an empty list locks them
// all.
void EmoteAndIconSelectView::SetUpIconAndEmoteButtonEnable(const std::vector<int>& list) {
  for (size_t i = 0; i < animalSlectButtons.size(); ++i)
    animalSlectButtons[i]->ChangeEnableStatus(std::find(list.begin(), list.end(), static_cast<int>(i)) != list.end());
}

EmoteAndIconSelectView& BuildEmoteAndIconSelectView(engine::Runtime& rt, engine::Transform& parent) {
  using namespace views;
  engine::GameObject& gridObject = rt.CreateObject("AnimalGrid", &parent);
  auto* grid = gridObject.AddComponent<EmoteAndIconSelectView>();
  constexpr int kColumns = 5;
  constexpr float kStep = 170.0f;
  for (int animal = 0; animal < kIconAnimalCount; ++animal) {
    // Five columns centred on x = 0, with rows going down by integer division: animal 7 is column
    // 2, row 1, at (0, 140), and animal 20 starts row 4 at (-340, -370).
    const engine::Vec2 at{(animal % kColumns - 2) * kStep, 310.0f - (animal / kColumns) * kStep};
    engine::Button& button = TextButton(rt, gridObject.transform(), "Animal" + std::to_string(animal), at, {150, 150},
                                        kCardBack, core::QZCommonAction::Instance(rt).ReturnPlayerAnimalNameFromIconNumber(animal), 26);
    // The animal's picture above its name; a locked one is covered with a padlock, its name left readable.
    if (auto* caption = Child<engine::Label>(button.gameObject(), "Text")) {
      caption->color = kDark;
      caption->transform().SetLocalPosition({0, -52});
      caption->size = {146, 40};
    }
    engine::Image& picture = Panel(rt, button.transform(), "Picture", {0, 14}, {104, 104}, engine::Color::White());
    picture.sprite = IconAddress(animal);
    // Lets presses on the picture through to the button beneath it.
    picture.raycastTarget = false;
    auto* cell = button.gameObject().AddComponent<EmoteAnimalSelectButtonCell>();
    cell->button = &button;
    engine::Image& overlay = Panel(rt, button.transform(), "Overlay", {0, 14}, {150, 122}, engine::Color{0.1f, 0.1f, 0.15f, 0.7f});
    overlay.raycastTarget = false;
    Panel(rt, overlay.transform(), "Lock", {0, 0}, {64, 64}, engine::Color::White()).sprite = "lock";
    cell->overlayObject = overlay.gameObject().weak();
    // The callback is looked up at press time, so it may be set or replaced after the grid is
    // built; while it is empty a press does nothing.
    button.onClick.AddListener(*grid, [grid, animal] {
      if (grid->onAnimalSelected) grid->onAnimalSelected(animal);
    });
    // Must run in animal order, because SetUpIconAndEmoteButtonEnable takes the index as the
    // animal number.
    grid->animalSlectButtons.push_back(cell);
  }
  return *grid;
}

void EmoteCollectionView::Show(EmoteAndIconSpicy shownSlot) {
  gameObject().SetActive(true);
  ShowSlot(shownSlot);
}

void EmoteCollectionView::ShowSlot(EmoteAndIconSpicy shownSlot) {
  slot = shownSlot;
  if (grid) grid->SetUpIconAndEmoteButtonEnable(MyEmoteAnimalListManager::Instance(runtime()).GetMyEmoteList(slot));
  const std::vector<int> owned = MyEmoteAnimalListManager::Instance(runtime()).GetMyEmoteList(slot);
  views::SetText(gameObject(), "OwnedCount", std::to_string(owned.size()) + " / " + std::to_string(kIconAnimalCount));
}

// Hides the screen without destroying it. The next Show picks the slot from its argument, the icon
// by default, not from the slot last viewed.
void EmoteCollectionView::Close() { gameObject().SetActive(false); }

EmoteCollectionView& BuildEmoteCollectionView(engine::Runtime& rt) {
  using namespace views;
  engine::GameObject& view =
      ViewPanel(rt, EmoteCollectionView::kObjectName, {1000, 1500}, 660,
                core::Localized(rt, {.jp = "コレクション", .en = "Collection", .ko = "컬렉션", .de = "Sammlung"}));
  auto* collection = view.AddComponent<EmoteCollectionView>();
  engine::Transform& t = view.transform();
  Text(rt, t, "OwnedCount", {0, 570}, {400, 70}, 40);
  engine::GameObject& tabs = rt.CreateObject("SlotTabs", &t);
  auto* segments = tabs.AddComponent<core::QZSegmentController>();
  // Tabs are added in slot number order because the segment index is turned straight back into a
  // slot by SlotFromNumber.
  for (EmoteAndIconSpicy s : kAllSlots) {
    const int n = SlotNumber(s);
    engine::Button& tab = TextButton(rt, tabs.transform(), "Tab" + std::to_string(n), {-360.0f + n * 180.0f, 470},
                                     {170, 90}, LookOf(s).color, core::Localized(rt, n == 0 ? core::LocalizedText{.jp = "アイコン", .en = "Icon", .ko = "아이콘", .de = "Symbol"} : LookOf(s).symbol), 34);
    if (auto* caption = Child<engine::Label>(tab.gameObject(), "Text")) caption->color = kDark;
    segments->buttons.push_back(&tab);
  }
  segments->onSegmentChanged.AddListener(*collection, [collection](int n) { collection->ShowSlot(SlotFromNumber(n)); });
  collection->grid = &BuildEmoteAndIconSelectView(rt, t);
  TextButton(rt, t, "CollectionCloseButton", {420, 680}, {110, 110}, kQuiet, "×", 56)
      .onClick.AddListener(*collection, [collection] { collection->Close(); });
  // Ownership has not been read yet at this point; Show fills in the locks and the count.
  view.SetActive(false);
  return *collection;
}

}  // namespace zt::economy
