/*
 * Creates the widgets of the three views and connects them to one ProfileSettingManager, which
 * holds all the state and does the work once a button is pressed. The builders fill the manager's
 * arrays in slot, animal or badge order, because the manager later uses a position in them as the
 * number itself. The main view stays active; the two selections are filled first and then hidden
 * until the manager slides them in. Functions the title may supply, such as showTitleName, are not
 * set here, and the manager skips them while they are empty.
 */
#include "title/profile/profile_panel.h"

#include <array>

#include "core/config/qz_common_action.h"
#include "core/services.h"
#include "title/settings/panel_widgets.h"

namespace zt::title {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using panels::Texts;

namespace {

constexpr Vec2 kPanelSize{1000, 1500};
constexpr Vec2 kViewSize{980, 1240};
constexpr Color kOverlay = Color::FromBytes(60, 60, 60, 170);
constexpr float kBadgeRowY = -60.0f;  // the badges' own row places them at y = -447 within it
constexpr Color kSlotFrame = Color::FromBytes(230, 222, 205);

const std::array<Texts, 5> kSlotTitles = {{{"アイコン", "Icon", "Symbol", "아이콘"},
                                           {"いいね", "Good", "Gut", "좋아요"},
                                           {"ハート", "Heart", "Herz", "하트"},
                                           {"あせり", "Sweat", "Schwitzen", "땀"},
                                           {"ファイア", "Fire", "Feuer", "불꽃"}}};
// Indexed by slot number, like kSlotTitles and the manager's arrays; the suffixes Title, Button
// and Name make the object names.
const std::array<const char*, 5> kSlotNames = {"IconSlot", "GoodSlot", "HeartSlot", "AseriSlot", "FireSlot"};

// Lays a translucent plate over a button and leaves it hidden; the manager shows it on animals not
// owned and badges not earned. It takes no touches, so a press still reaches the button beneath.
// An empty English text means a plate without a label.
engine::Image& Overlay(engine::Runtime& rt, GameObject& on, Vec2 size, const Texts& text) {
  engine::Image& overlay = panels::AddImage(rt, on, "Overlay", {0, 0}, size, kOverlay);
  overlay.raycastTarget = false;
  if (!text.en.empty()) panels::AddText(rt, overlay.gameObject(), "Text", {0, 0}, size, 30, text, Color::White());
  overlay.gameObject().SetActive(false);
  return overlay;
}

void BuildMainView(engine::Runtime& rt, GameObject& view, ProfileSettingManager& m) {
  panels::AddText(rt, view, "ProfileNameLabel", {0, 545}, {700, 80}, 44, {"なまえ", "Name", "Name", "이름"});
  engine::Image& field = panels::AddImage(rt, view, "ProfileNameField", {0, 450}, {760, 110}, Color::White());
  m.nameField = field.gameObject().AddComponent<engine::InputField>();
  // The name rules remove characters but do not count them, so the length is limited on the field.
  m.nameField->SetCharacterLimit(12);
  m.nameField->onValueChanged.AddListener(m, [p = &m](const std::string&) { p->OnValueChange(*p->nameField); });
  m.nameField->onEndEdit.AddListener(m, [p = &m](const std::string&) { p->InputFieldEndEdit(); });
  // Starts empty: the manager's LateUpdate copies the field's text into it.
  m.nameText = &panels::AddLabel(rt, field.gameObject(), "ProfileNameText", {0, 0}, {740, 100}, 52);

  const std::array<Vec2, 5> at = {{{0, 210}, {-345, -190}, {-115, -190}, {115, -190}, {345, -190}}};
  panels::AddText(rt, view, "ProfileEmoteLabel", {0, 10}, {800, 80}, 40, {"スタンプの動物", "Emote animals", "Emote-Tiere", "이모트 동물"});
  for (size_t i = 0; i < at.size(); ++i) {
    const float side = i == 0 ? 200.0f : 160.0f;
    // The title above and the name below are equally far from the button's centre: 200 * 0.5 + 32
    // = 132 for the icon, 160 * 0.5 + 32 = 112 for an emote.
    const float top = side * 0.5f + 32.0f;
    panels::AddText(rt, view, std::string(kSlotNames[i]) + "Title", at[i] + Vec2{0, top}, {240, 60}, 34, kSlotTitles[i]);
    engine::Button& slot = panels::AddButton(rt, view, std::string(kSlotNames[i]) + "Button", at[i], {side, side}, Color::White(), {});
    // Copied for the listener, which outlives this pass of the loop.
    const int n = static_cast<int>(i);
    slot.onClick.AddListener(m, [p = &m, n] { p->ShowSelectView(n); });
    m.slotImages[i] = &panels::ImageOf(slot);
    m.slotNames[i] = &panels::AddLabel(rt, view, std::string(kSlotNames[i]) + "Name", at[i] - Vec2{0, top}, {240, 60}, 32);
  }

  panels::AddText(rt, view, "ProfileBadgeLabel", {0, -400}, {800, 80}, 40, {"お気に入りバッジ", "Favourite badges", "Lieblingsabzeichen", "즐겨찾는 배지"});
  for (int slot = 0; slot < 3; ++slot) {
    // The badge pictures are children of a row at -60 and sit at -447 in it, so the button needs
    // -447 - 60 = -507 in the view to lie under them.
    engine::Button& b = panels::AddButton(rt, view, "BadgeSettingButton" + std::to_string(slot),
                                          {ProfileSettingManager::kBadgeX[static_cast<size_t>(slot)], ProfileSettingManager::kBadgeY + kBadgeRowY},
                                          {150, 150}, kSlotFrame, {"＋", "+"}, 60);
    b.onClick.AddListener(m, [p = &m, slot] { p->BadgeSettingButtonPressed(slot); });
  }
  // After the buttons, so the badges are drawn over them; the touches go to the buttons.
  m.badgeRow = panels::Node(rt, view, "ProfileBadgeRow", {0, kBadgeRowY}).weak_from_this();
}

void BuildSelectView(engine::Runtime& rt, GameObject& view, ProfileSettingManager& m) {
  panels::AddText(rt, view, "ProfileSelectTitle", {-120, 555}, {600, 90}, 46, {"どうぶつをえらぶ", "Choose an animal", "Tier wählen", "동물 선택"});
  // Starts at 1 because the icon has no sign; iconEmoteSprite[0] stays an empty reference. The
  // four signs share one place, and ShowSelectView shows at most one of them.
  for (int slot = 1; slot < kProfileSlots; ++slot) {
    engine::Label& sign = panels::AddText(rt, view, "ProfileSelectEmoteSign" + std::to_string(slot), {330, 555}, {260, 90}, 42,
                                          kSlotTitles[static_cast<size_t>(slot)]);
    sign.gameObject().SetActive(false);
    m.iconEmoteSprite[static_cast<size_t>(slot)] = sign.gameObject().weak_from_this();
  }
  auto& common = core::QZCommonAction::Instance(rt);
  for (int animal = 0; animal < kProfileAnimalCount; ++animal) {
    // Five animals to a row: animal 7 is in column 2 of row 1, at x = -360 + 360 = 0 and y = 430 -
    // 190 = 240. Animal 20 is alone in the fifth row, at y = -330.
    const Vec2 at{-360.0f + 180.0f * static_cast<float>(animal % 5), 430.0f - 190.0f * static_cast<float>(animal / 5)};
    // Created before the button so that it is drawn behind it: 168 against 150 leaves a rim of 9
    // units on each side.
    engine::Image& outline = panels::AddImage(rt, view, "AnimalOutline" + std::to_string(animal), at, {168, 168}, Color::White());
    // No pointer to the outline is kept; ShowSelectView finds it by this tag to give it the slot's
    // colour.
    outline.gameObject().SetTag(std::string(kProfileOutlineTag));
    outline.raycastTarget = false;
    engine::Button& button = panels::AddButton(rt, view, "AnimalSelectButton" + std::to_string(animal), at, {150, 150},
                                               Color::White(), {});
    button.onClick.AddListener(m, [p = &m, animal] { p->SelectAnimal(animal); });
    engine::Image& icon = panels::AddImage(rt, button.gameObject(), "Animal", {0, 12}, {100, 100}, Color::White());
    icon.sprite = ProfileIconSprite(animal);
    icon.raycastTarget = false;
    panels::AddLabel(rt, button.gameObject(), "Name", {0, -55}, {150, 40}, 24).text =
        common.ReturnPlayerAnimalNameFromIconNumber(animal);
    // Pushed in animal order, so position i is animal i. The overlay is made after the picture and
    // the name, and so covers both.
    m.animalButtons.push_back(&button);
    m.animalOverlays.push_back(Overlay(rt, button.gameObject(), {150, 150}, {}).gameObject().weak_from_this());
  }
  engine::Button& back = panels::AddButton(rt, view, "ProfileSelectBackButton", {0, -555}, {320, 110}, panels::kPlainButton,
                                           {"もどる", "Back", "Zurück", "뒤로"});
  back.onClick.AddListener(m, [p = &m] { p->Back(); });
  m.backButton = &panels::ImageOf(back);
}

void BuildBadgeView(engine::Runtime& rt, GameObject& view, ProfileSettingManager& m) {
  panels::AddText(rt, view, "ProfileBadgeViewTitle", {0, 555}, {800, 90}, 46, {"バッジをえらぶ", "Choose a badge", "Abzeichen wählen", "배지 선택"});
  for (int badge = 0; badge < kBadgeCount; ++badge) {
    // Three badges to a row: badge 5 is in column 2 of row 1, at x = -260 + 520 = 260 and y = 380
    // - 260 = 120.
    const Vec2 at{-260.0f + 260.0f * static_cast<float>(badge % 3), 380.0f - 260.0f * static_cast<float>(badge / 3)};
    engine::Button& button = panels::AddButton(rt, view, "BadgeSelectButton" + std::to_string(badge), at, {190, 190}, Color::White(), {});
    panels::ImageOf(button).sprite = "badge" + std::to_string(badge);
    // The button of a badge not earned stays pressable; BadgeSelectButtonPressed refuses the
    // choice.
    button.onClick.AddListener(m, [p = &m, badge] { p->BadgeSelectButtonPressed(badge); });
    m.badgeOverlays.push_back(Overlay(rt, button.gameObject(), {190, 190}, {"未獲得", "Not yet", "Noch nicht", "미획득"})
                                  .gameObject()
                                  .weak_from_this());
  }
  // Sends -1 through the same method as a badge, which skips the check for earned badges and
  // empties the slot.
  panels::AddButton(rt, view, "BadgeSelectNoneButton", {0, -380}, {360, 110}, panels::kPlainButton, {"はずす", "None", "Keins", "해제"})
      .onClick.AddListener(m, [p = &m] { p->BadgeSelectButtonPressed(kNoFavoriteBadge); });
  panels::AddButton(rt, view, "BadgeSettingBackButton", {0, -555}, {320, 110}, panels::kPlainButton, {"もどる", "Back", "Zurück", "뒤로"})
      .onClick.AddListener(m, [p = &m] { p->BadgeSettingBackButtonPressed(); });
}

}  // namespace

ProfileSettingManager& BuildProfilePanel(engine::Runtime& rt, GameObject& canvas) {
  const auto panel = panels::AddPanel<ProfileSettingManager>(rt, canvas, std::string(kProfilePanelName), "Profile", kPanelSize,
                                                             {"プロフィール", "Profile", "Profil", "프로필"},
                                                             &ProfileSettingManager::CloseProfileView);
  GameObject& contents = *panel.contents;
  ProfileSettingManager* manager = panel.director;
  // Set before the manager is returned, so a caller can still replace it with another collection.
  manager->collection = EconomyCollection(rt);

  GameObject& main = panels::Node(rt, contents, "ProfileMainView", {0, -40});
  BuildMainView(rt, main, *manager);
  manager->mainView = main.weak_from_this();
  engine::Image& select = panels::AddImage(rt, contents, "ProfileAnimalSelectView", {0, -85}, kViewSize, panels::kPanelColor);
  BuildSelectView(rt, select.gameObject(), *manager);
  select.gameObject().SetActive(false);
  manager->selectView = select.gameObject().weak_from_this();
  engine::Image& badges = panels::AddImage(rt, contents, "ProfileBadgeView", {0, -85}, kViewSize, panels::kPanelColor);
  BuildBadgeView(rt, badges.gameObject(), *manager);
  badges.gameObject().SetActive(false);
  manager->badgeView = badges.gameObject().weak_from_this();
  return *manager;
}

}  // namespace zt::title
