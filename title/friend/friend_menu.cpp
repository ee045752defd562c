/*
 * Builds the title's friend-battle controls and opens and closes their pop-up. AddFriendRooms
 * places the opening button, has AddFriendMenu lay out the closed menu, then adds the link
 * handler. QZPopUp and FriendMatchInfo sit on the same root object: the first opens the panels,
 * the second holds pointers to the field, labels and buttons made here and answers the history,
 * share and close presses, while the join button goes to FriendRoomEntry. OpenFriendMenu and
 * CloseFriendMenuIfOpen keep no pointer of their own; they look the menu up in the scene on each
 * call.
 */
#include "title/friend/friend_menu.h"

#include <string_view>

#include "core/config/qz_common_action.h"
#include "core/localisation/localized_text.h"
#include "core/ui/pop_up_panel.h"
#include "core/ui/qz_pop_up.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "title/friend/friend_match_info.h"
#include "title/friend/friend_menu_names.h"
#include "title/friend/friend_room_entry.h"
#include "title/links/title_link_handler.h"

namespace zt::title {

namespace {

namespace names = friend_menu;
using engine::Color;
using engine::Vec2;

constexpr float kOpenDuration = 0.25f;
// At 0.8 the 960 by 1500 panel takes up 768 by 1200 reference pixels.
constexpr float kTabletScale = 0.8f;

// Offsets from the panel's centre, sizes in pixels.
constexpr Vec2 kPanelSize{960, 1500};
// Leaves a margin of 80 on both sides of the 960 wide panel; also the width a label gets when none
// is given.
constexpr float kRowWidth = 800;
constexpr Color kPanelColor = Color::FromBytes(255, 255, 255);
constexpr Color kFieldColor = Color::FromBytes(236, 240, 244);
constexpr Color kHistoryColor = Color::FromBytes(200, 236, 250);
constexpr Color kJoinColor = Color::FromBytes(255, 160, 40);
// Darker than the day sky behind it, so the button stands out on the title.
constexpr Color kFriendButtonColor = Color::FromBytes(40, 150, 230);
// On a screen 1920 high the button's centre lies at 460.8.
constexpr float kFriendButtonY = 0.24f;  // of the screen's height, below Play
constexpr Color kInkColor = Color::FromBytes(50, 50, 50);
constexpr Color kWarningColor = Color::FromBytes(220, 50, 50);

// The position is relative to the parent and is scaled along with it, so offsets under the menu's
// root are reference pixels, whatever the real screen.
engine::GameObject& Child(engine::Runtime& rt, std::string_view name, engine::Transform& parent, Vec2 at) {
  engine::GameObject& go = rt.CreateObject(std::string(name), &parent);
  go.transform().SetLocalPosition(at);
  return go;
}

engine::Label& AddText(engine::Runtime& rt, std::string_view name, engine::Transform& parent, Vec2 at, int fontSize,
                       Color color = kInkColor, float width = kRowWidth) {
  auto* label = Child(rt, name, parent, at).AddComponent<engine::Label>();
  label->fontSize = fontSize;
  label->size = {width, static_cast<float>(fontSize) * 2.4f};
  label->color = color;
  // Labels here lie on top of buttons and the keyword field; left out of hit testing, they let the
  // press reach the box beneath.
  label->raycastTarget = false;
  return *label;
}

engine::Image& AddBox(engine::GameObject& go, Vec2 size, Color color) {
  auto* image = go.AddComponent<engine::Image>();
  image->size = size;
  image->color = color;
  return *image;
}

engine::Button& AddButton(engine::Runtime& rt, std::string_view name, engine::Transform& parent, Vec2 at, Vec2 size,
                          Color color) {
  engine::GameObject& go = Child(rt, name, parent, at);
  AddBox(go, size, color);
  return *go.AddComponent<engine::Button>();
}

// The closed pop-up with its keyword field, history, join, share and close buttons.
void AddFriendMenu(engine::Runtime& rt, engine::Transform& canvas) {
  const Vec2 screen = rt.screenSize();
  // Laid out on the reference screen around its centre; the root scales it to this one.
  const float scale = core::ReferenceScale(rt);
  engine::GameObject& root = Child(rt, names::kFriendObjects, canvas, screen * 0.5f);
  root.transform().SetLocalScale({scale, scale});
  auto* popUp = root.AddComponent<core::QZPopUp>();
  auto* info = root.AddComponent<FriendMatchInfo>();

  // The root's scale applies to this box too, so the screen size is divided by it first: at scale
  // 0.5 a 1080 wide screen needs a box of 2160, which is drawn 1080 wide.
  engine::GameObject& background = Child(rt, names::kBackground, root.transform(), {0, 0});
  // Also keeps presses off the title.
  AddBox(background, {screen.x / scale, screen.y / scale}, Color::FromBytes(0, 0, 0, 128));
  background.SetActive(false);

  engine::GameObject& contents = Child(rt, names::kContents, root.transform(), {0, 0});
  AddBox(contents, kPanelSize, kPanelColor).raycastTarget = true;
  // The closed state is zero scale and inactive. Whatever looks for an object under the contents
  // before the first opening has to search inactive objects too, as RoomInputFieldText does.
  contents.transform().SetLocalScale({0, 0});
  contents.SetActive(false);
  // Weak handles: the pop-up refers to the two panels without keeping them alive.
  popUp->backgroundPanel = background.weak();
  popUp->contents = contents.weak();
  engine::Transform& panel = contents.transform();

  AddText(rt, names::kTitleText, panel, {0, 620}, 72).text = core::Localized(rt, "友達対戦", "Friend Battle");
  AddText(rt, names::kExplainText, panel, {0, 490}, 38).text =
      core::Localized(rt, "同じあいことばを入れた人と対戦できます", "Play a friend who enters the same keyword");

  engine::GameObject& field = Child(rt, names::kRoomInputField, panel, {0, 340});
  AddBox(field, {kRowWidth, 130}, kFieldColor);
  info->wordInputField = field.AddComponent<engine::InputField>();
  info->wordInputText = &AddText(rt, names::kRoomInputText, field.transform(), {0, 0}, 56);
  info->placeholder = core::Localized(rt, "あいことばを入力", "Enter a keyword");
  info->keywordMessage = &AddText(rt, names::kKeywordMessageText, panel, {0, 235}, 34, kWarningColor);

  for (size_t i = 0; i < names::kHistoryButtons.size(); ++i) {
    // The three rows are centred at 120, 0 and -120; with a height of 100 that leaves 20 between
    // them.
    engine::Button& button = AddButton(rt, names::kHistoryButtons[i], panel, {0, 120.0f - 120.0f * static_cast<float>(i)},
                                       {kRowWidth, 100}, kHistoryColor);
    // The index is captured by value, so the handler keeps its own row after the loop has moved
    // on.
    button.onClick.AddListener(*info, [info, i] {
      if (i == 0) info->HistoryButton1Pressed();
      else if (i == 1) info->HistoryButton2Pressed();
      else info->HistoryButton3Pressed();
    });
    info->historyButtons[i] = &button;
    info->historyButtonTexts[i] = &AddText(rt, names::kHistoryButtonTexts[i], button.transform(), {0, 0}, 44);
    // Starts hidden; OpenFriendMenu has FriendMatchInfo prepare these buttons at every opening.
    button.gameObject().SetActive(false);
  }

  // Created without a parent, so it does not go inactive with the menu's contents;
  // FriendRoomEntry::Find looks it up by this name.
  engine::GameObject& entryObject = rt.CreateObject(std::string(FriendRoomEntry::kObjectName));
  auto* entry = entryObject.AddComponent<FriendRoomEntry>();
  engine::Button& join = AddButton(rt, names::kJoinButton, panel, {0, -290}, {600, 150}, kJoinColor);
  join.onClick.AddListener(*entry, [entry] { entry->JoinFriendRoomWithWord(); });
  AddText(rt, "FriendJoinButtonText", join.transform(), {0, 0}, 60, Color::White()).text =
      core::Localized(rt, "対戦する", "Play");

  engine::Button& share = AddButton(rt, names::kRoomTweetButton, panel, {0, -470}, {600, 120}, info->grayColor);
  share.onClick.AddListener(*info, [info] { info->ShareLinkButtonPressed(); });
  info->roomTweetButton = &share;
  AddText(rt, "RoomTweetButtonText", share.transform(), {0, 0}, 44, Color::White()).text =
      core::Localized(rt, "友達を招待", "Invite a friend");
  info->shareLinkText = &AddText(rt, names::kShareLinkText, panel, {0, -600}, 30, kInkColor, 900);

  engine::Button& close = AddButton(rt, names::kCloseButton, panel, {400, 670}, {110, 110}, kFieldColor);
  close.onClick.AddListener(*info, [info] { info->CloseAction(); });
  AddText(rt, "FriendCloseButtonText", close.transform(), {0, 0}, 64, kInkColor, 110).text = "×";
}

}  // namespace

void AddFriendRooms(engine::Runtime& rt, engine::Transform& canvas) {
  const Vec2 screen = rt.screenSize();
  engine::Button& open = AddButton(rt, names::kFriendButton, canvas, {screen.x * 0.5f, screen.y * kFriendButtonY},
                                   {520, 150}, kFriendButtonColor);
  // Sized on the reference screen like the menu it opens.
  const float scale = core::ReferenceScale(rt);
  open.transform().SetLocalScale({scale, scale});
  // The menu is looked up when the button is pressed, so it may be built after this line.
  open.onClick.AddListener([&rt] { OpenFriendMenu(rt); });
  AddText(rt, "FriendButtonLabel", open.transform(), {0, 0}, 56, Color::White(), 520).text =
      core::Localized(rt, "友達と対戦", "Friend Battle");
  AddFriendMenu(rt, canvas);
  // Last, so a link waiting since start-up finds the menu it fills already started.
  rt.CreateObject(std::string(TitleLinkHandler::kObjectName)).AddComponent<TitleLinkHandler>();
}

bool OpenFriendMenu(engine::Runtime& rt) {
  FriendMatchInfo* info = FriendMatchInfo::Find(rt);
  auto* popUp = info ? info->gameObject().GetComponent<core::QZPopUp>() : nullptr;
  if (!popUp) return false;
  popUp->PopUp(core::QZCommonAction::Instance(rt).isTablet() ? kTabletScale : 1.0f, kOpenDuration);
  info->PrepareHistoryButtons();
  return true;
}

// False covers both a scene without the menu and a menu that is closed, so a caller can give the
// back key another use.
bool CloseFriendMenuIfOpen(engine::Runtime& rt) {
  FriendMatchInfo* info = FriendMatchInfo::Find(rt);
  if (!info || !info->showingFriendPanel) return false;
  info->CloseAction();
  return true;
}

}  // namespace zt::title
