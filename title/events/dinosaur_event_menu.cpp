/*
 * Builds the event's open button and its pop-up menu for the title screen, and later shows, hides
 * and fills them. No pointers are kept between calls: each function finds its objects by name in
 * the runtime, and a missing object is skipped. Both builders leave their object hidden. The
 * button then follows the stored state or the server's answer, and a press goes through
 * TitleManager. The menu's keyword goes to the friend rooms' entry.
 */
#include "title/events/dinosaur_event_menu.h"

#include "core/config/qz_common_action.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/input_field.h"
#include "title/friend/friend_room_entry.h"
#include "title/title_layout.h"
#include "title/title_manager.h"
#include "title/title_scene.h"
#include "title/title_scene_widgets.h"

namespace zt::title::events {

namespace keys = core::keys;
using engine::Color;
using engine::Vec2;

namespace {

const Color kEventColor = Color::FromBytes(120, 180, 60);
const Color kMenuColor = Color::FromBytes(250, 247, 235);

// Has to search inactive objects too, because the button and the menu are built inactive and could
// not be found to be shown otherwise. Null when the name is absent, so callers check.
engine::GameObject* Object(engine::Runtime& rt, std::string_view name) { return rt.FindIncludingInactive(name); }

void SetDateLabel(engine::Runtime& rt, std::string_view text) {
  // The object under this name must carry a Label, as BuildEventButton gives it; the component is
  // used without a check.
  if (engine::GameObject* go = Object(rt, kEventEndDateText)) go->GetComponent<engine::Label>()->text = text;
}

void ShowButton(engine::Runtime& rt, bool shown) {
  if (engine::GameObject* go = Object(rt, kEventButton)) go->SetActive(shown);
}

}  // namespace

bool EventButtonShownAtStart(bool isEventModePeriodDinosaur, bool eventEnd7) {
  return isEventModePeriodDinosaur && !eventEnd7;
}

// Writes the stored date even when it is empty, which clears the label. ButtonFromServer differs
// here and leaves the old text standing.
void ButtonFromStoredState(engine::Runtime& rt) {
  const platform::Stores& stores = core::StoresOf(rt);
  ShowButton(rt, EventButtonShownAtStart(keys::Read(stores, keys::isEventModePeriodDinosaur),
                                         keys::Read(stores, keys::EventEnd7)));
  SetDateLabel(rt, keys::Read(stores, keys::EventEndTextDinosaur));
}

// Takes the caller's flag as the whole decision and does not consult EventEnd7, unlike the stored
// path. The date is not passed in but read from the store, so a new one has to be stored before
// this call to appear.
void ButtonFromServer(engine::Runtime& rt, bool isEventModeEnable) {
  ShowButton(rt, isEventModeEnable);
  // The menu the button opened goes with it: an event that is over is not entered from there.
  if (!isEventModeEnable)
    if (engine::GameObject* menu = Object(rt, kEventMenu)) menu->SetActive(false);
  const std::string date = keys::Read(core::StoresOf(rt), keys::EventEndTextDinosaur);
  if (!date.empty()) SetDateLabel(rt, date);
}

void ShowMenu(engine::Runtime& rt) {
  engine::GameObject* menu = Object(rt, kEventMenu);
  // Leaves before the haptic, so a press without a menu gives no feedback.
  if (!menu) return;
  core::QZCommonAction& common = core::QZCommonAction::Instance(rt);
  // Set anew at each opening and on the menu's root, so the dimming, the panel and everything in
  // it scale together.
  const float scale = common.isTablet() ? layout::kTabletEventMenuScale : 1.0f;
  menu->transform().SetLocalScale({scale, scale});
  common.HapticAction(platform::HapticKind::LightImpact);
  menu->SetActive(true);
  // Each opening overwrites the field with the stored keyword; text typed earlier but not stored
  // is lost.
  if (engine::GameObject* field = Object(rt, kEventWordField))
    field->GetComponent<engine::InputField>()->SetText(keys::Read(core::StoresOf(rt), keys::WordEventFriend));
}

void CloseMenu(engine::Runtime& rt) {
  // The haptic comes first and does not depend on the menu being found. ButtonFromServer hides the
  // menu directly instead of calling this, so an event that ends under the player gives no haptic.
  core::QZCommonAction::Instance(rt).HapticAction(platform::HapticKind::LightImpact);
  if (engine::GameObject* menu = Object(rt, kEventMenu)) menu->SetActive(false);
}

void BuildEventButton(TitleSceneBuild& b) {
  // The handler keeps this raw pointer, so the manager must outlive the button.
  TitleManager* manager = &b.manager;
  engine::Button& button =
      widgets::AddButton(b.rt, b.screen, std::string(kEventButton), b.At(layout::kEventButton),
                         {.size = layout::kEventButton.size, .color = kEventColor,
                          .caption = core::Localized(b.rt, {.jp = "イベント", .en = "Event", .ko = "이벤트"}),
                          .fontSize = 46},
                         [manager] { manager->ShowDinosaurModeEventMenu(); });
  // The caption sits high; the end date goes under it.
  if (engine::GameObject* caption = Object(b.rt, std::string(kEventButton) + "Label"))
    caption->transform().SetLocalPosition({0.0f, 28.0f});
  // A child of the button, so it appears and disappears with it and needs no switching of its own.
  // At -40 it sits 68 units below the caption, which was moved up to 28.
  engine::Label& date = widgets::AddLabel(b.rt, button.transform(), std::string(kEventEndDateText), {0.0f, -40.0f}, 36,
                                          layout::kEventButton.size.x);
  date.color = Color::White();
  // Stays hidden until ButtonFromStoredState or ButtonFromServer decides, so no event is offered
  // before its state is known.
  button.gameObject().SetActive(false);
}

// Nests the parts so that few switches are needed: the root holds the dimming and the panel, the
// panel holds the buttons, and the friend room's parts share one entry object. Switching the root
// shows or hides the whole menu; switching the entry affects only the keyword part.
void BuildEventMenu(TitleSceneBuild& b) {
  engine::Runtime& rt = b.rt;
  TitleManager* manager = &b.manager;
  const Vec2 size = layout::kEventMenuSize;
  engine::GameObject& menu = widgets::AddObject(rt, b.popUps, std::string(kEventMenu), b.Centre());
  menu.AddComponent<engine::BringToFrontOnEnable>();
  widgets::AddDimming(rt, menu.transform(), "DinosaurEventMenuBack", {0, 0});
  engine::Transform& panel =
      widgets::AddImage(rt, menu.transform(), "DinosaurEventMenuPanel", {0, 0}, size, kMenuColor).transform();
  // Measured from the panel's centre: half the height less 110 puts the title 110 below the top
  // edge, and the width leaves 40 free on each side.
  widgets::AddLabel(rt, panel, "DinosaurEventMenuTitle", {0, size.y * 0.5f - 110.0f}, 64, size.x - 80.0f).text =
      core::Localized(rt, {.jp = "恐竜イベント", .en = "Dinosaur event", .ko = "공룡 이벤트", .de = "Dino-Event"});

  widgets::AddButton(rt, panel, std::string(kEventStartButton), {0, 230}, {.size = {600, 170}, .color = kEventColor,
                     .caption = core::Localized(rt, {.jp = "イベント対戦", .en = "Event match", .ko = "이벤트 대전",
                                                     .de = "Event-Match"}), .fontSize = 60},
                     [manager] { manager->EventStartButtonPressed(); });

  // The event friend room: its keyword and button, answered by the friend rooms' event
  // entry and hidden until it is.
  engine::Transform& entry = widgets::AddObject(rt, panel, std::string(kEventFriendEntry), {0, 0}).transform();
  // Positions from here to the keyword button are relative to the entry, which sits at the panel's
  // centre. The 100 high field at -60 ends at -110 and the 120 high button at -190 starts at -130,
  // leaving a gap of 20.
  widgets::AddLabel(rt, entry, "EventFriendWordTitle", {0, 40}, 38, size.x - 80.0f).text =
      core::Localized(rt, {.jp = "合言葉でイベント対戦", .en = "Event match with a keyword", .ko = "암호로 이벤트 대전",
                           .de = "Event-Match mit Passwort"});
  engine::Image& field = widgets::AddImage(rt, entry, std::string(kEventWordField), {0, -60}, {640, 100},
                                           Color::White(), std::string(widgets::kRoundedSprite));
  // Added to the very object named kEventWordField, which is where ShowMenu looks for it when it
  // fills in the keyword.
  auto* input = field.gameObject().AddComponent<engine::InputField>();
  input->placeholder = core::Localized(rt, {.jp = "合言葉", .en = "Keyword", .ko = "암호", .de = "Passwort"});
  // The handler reads the field and looks up the friend rooms at the moment of the press, so it
  // passes on the text as it then stands, unaltered here. Without a FriendRoomEntry the press does
  // nothing. The captured input belongs to the same menu as the button.
  widgets::AddButton(rt, entry, std::string(kEventFriendButton), {0, -190}, {.size = {520, 120},
                     .color = Color::FromBytes(70, 140, 230), .caption = core::Localized(rt,
                     {.jp = "合言葉で対戦", .en = "Join with keyword", .ko = "암호로 대전", .de = "Mit Passwort"}),
                     .fontSize = 44}, [&rt, input] {
                       if (FriendRoomEntry* rooms = FriendRoomEntry::Find(rt)) rooms->JoinFriendRoomEventModeWithWord(input->text());
                     });
  // The event leaderboard; hidden until the leaderboards answer it.
  widgets::AddButton(rt, panel, std::string(kEventRankingButton), {0, -340}, {.size = {520, 110},
                     .color = Color::FromBytes(230, 170, 40), .caption = core::Localized(rt,
                     {.jp = "ランキング", .en = "Ranking", .ko = "랭킹", .de = "Rangliste"}), .fontSize = 44}, nullptr);
  // Placed from the panel's top right corner: the centre is 60 in from both edges, so the 90 wide
  // button keeps a margin of 15.
  widgets::AddButton(rt, panel, std::string(kEventMenuCloseButton), {size.x * 0.5f - 60.0f, size.y * 0.5f - 60.0f},
                     {.size = {90, 90}, .color = Color::FromBytes(150, 150, 150), .caption = "×", .fontSize = 56},
                     [manager] { manager->CloseDinosaurModeEventMenu(); });
  // Hidden once everything is in place; ShowMenu is what turns it on.
  menu.SetActive(false);
}

}  // namespace zt::title::events
