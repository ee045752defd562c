/*
 * Builds the title screen object by object, and registers it together with a boot scene that does
 * nothing but load it. BuildTitleScene creates the camera, the canvases and the TitleManager,
 * packs them into one TitleSceneBuild and passes that to a series of group functions. The groups
 * share no other state: a later group reaches an earlier one's buttons by object name, so their
 * order decides both what is drawn on top and whether those lookups succeed. Some buttons are
 * built without an action and get their listener from the menu they open. HideUnansweredButtons is
 * a separate last step that removes the ones still without a listener.
 */
#include "title/title_scene.h"

#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/localisation/localized_text.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/input_field.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "backend/leaderboards/leaderboard_consent.h"
#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "economy/views/title_economy.h"
#include "title/connection/connection_notice.h"
#include "title/events/dinosaur_event_menu.h"
#include "title/friend/friend_menu.h"
#include "title/title_forms.h"
#include "title/friend/friend_menu_names.h"
#include "title/friend/friend_room_entry.h"
#include "title/profile/profile_setting_manager.h"
#include "title/record_history/record_history_director.h"
#include "title/settings/title_panels.h"
#include "title/title_manager.h"
#include "title/title_rules.h"
#include "title/title_scene_widgets.h"

namespace zt::title {

namespace {

using engine::Color;
using engine::Vec2;
namespace L = layout;

const Color kInk = Color::FromBytes(40, 40, 40);
const Color kPlayColor = Color::FromBytes(255, 140, 40);
const Color kRowColor = Color::FromBytes(255, 255, 255);
const Color kRowInk = Color::FromBytes(60, 90, 120);

// An object that was never built is passed over, so callers may name optional ones. The lookup
// covers inactive objects too, since an ordinary search could miss one that is already switched
// off.
void SetActive(engine::Runtime& rt, std::string_view name, bool active) {
  if (engine::GameObject* go = rt.FindIncludingInactive(name)) go->SetActive(active);
}

// The boot scene's only job: load the title as soon as it runs.
class BootLoader final : public engine::Component {
 public:
  void Start() override { runtime().LoadScene(names::kTitleScene); }
};

// The scale decides the unit in which children are placed. With screen width divided by the
// reference width they use layout units: at a scale of 2, a child at x 100 lands on pixel 200. A
// scale of 1 leaves them in screen pixels. Canvases with a higher sortingOrder are drawn over
// lower ones.
engine::Transform& AddCanvas(engine::Runtime& rt, std::string_view name, int sortingOrder, float scale) {
  engine::GameObject& go = rt.CreateObject(std::string(name));
  auto* canvas = go.AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  go.transform().SetLocalScale({scale, scale});
  return go.transform();
}

void AddSound(engine::Runtime& rt, std::string_view name, const char* clip) {
  rt.CreateObject(std::string(name)).AddComponent<engine::AudioSource>()->clip = clip;
}

// Sun and clouds by day, moon and stars by night; SetBackGround picks one.
void BuildSky(TitleSceneBuild& b) {
  const float h = b.height;
  // Both holders sit at the screen's origin, so their children take the same coordinates as
  // objects placed directly on the screen. Day and night are both left active here, and the choice
  // between them is made later by switching a whole holder.
  engine::GameObject& day = widgets::AddObject(b.rt, b.screen, std::string(names::kDayObjects), {0, 0});
  widgets::AddImage(b.rt, day.transform(), "Sun", b.Top(L::kSun), L::kSun.size, Color::White(), "sun");
  widgets::AddImage(b.rt, day.transform(), "Cloud1", b.At(L::kCloud1), L::kCloud1.size, Color::White(), "cloud");
  widgets::AddImage(b.rt, day.transform(), "Cloud2", b.At(L::kCloud2), L::kCloud2.size, Color::White(), "cloud");
  engine::GameObject& night = widgets::AddObject(b.rt, b.screen, std::string(names::kNightObjects), {0, 0});
  widgets::AddImage(b.rt, night.transform(), "Moon", b.Top(L::kSun), L::kSun.size * 0.9f, Color::White(), "moon");
  // Each pair mixes two measures: x is in layout units, y is a fraction of the layout height. On a
  // layout 2000 units high, {120, 0.9f} puts a star at (120, 1800), so the stars keep their
  // relative height on taller screens.
  const Vec2 stars[] = {{120, 0.9f}, {330, 0.8f}, {610, 0.88f}, {1040, 0.72f}, {80, 0.6f}, {480, 0.62f}};
  int i = 0;
  for (Vec2 s : stars) {
    // The counter goes up before it is used, so the names run from Star1 to Star6. The shared tag
    // set below lets code reach the stars without knowing how many there are.
    engine::Image& star = widgets::AddImage(b.rt, night.transform(), "Star" + std::to_string(++i), {s.x, h * s.y},
                                            {28, 28}, Color::White(), "star");
    star.gameObject().SetTag(std::string(names::kStar));
  }
}

// The player's icon, name, rating line, coins and the notice line.
void BuildHeader(TitleSceneBuild& b) {
  engine::Runtime& rt = b.rt;
  TitleManager* manager = &b.manager;
  // Added before the button so that it is drawn beneath it. The shift of 6 right and 8 down lets a
  // quarter-opaque black edge show at the lower right.
  widgets::AddImage(rt, b.screen, std::string(names::kAnimalIconShadow), b.Top(L::kAnimalIcon) + Vec2{6, -8},
                    L::kAnimalIcon.size, {0, 0, 0, 0.25f}, "emote_button");
  // Built without an action. If no menu has added a click listener by the time
  // HideUnansweredButtons runs, the button is hidden.
  widgets::AddButton(rt, b.screen, std::string(names::kAnimalIconButton), b.Top(L::kAnimalIcon),
                     {.size = L::kAnimalIcon.size, .color = Color::White(), .sprite = "emote_button"}, nullptr);
  // The button wears the player's own icon animal, as the profile editor last stored it; the
  // drawings are centred, so none of the icon images' placement offsets apply.
  engine::Image& icon = widgets::AddImage(
      rt, rt.FindIncludingInactive(names::kAnimalIconButton)->transform(), std::string(names::kAnimalIconImage), {0, 0},
      L::kAnimalIcon.size, Color::White(), ProfileIconSprite(core::keys::Read(core::StoresOf(rt), core::keys::IconAnimalNumber)));
  // The icon has the button's full size and lies over it, so it must let touches through to the
  // button underneath.
  icon.raycastTarget = false;

  engine::Image& nameBox = widgets::AddImage(rt, b.screen, std::string(names::kPlayerNameButton), b.Top(L::kPlayerName),
                                             L::kPlayerName.size, Color::White(), std::string(widgets::kRoundedSprite));
  // The field fills the name button: a tap there edits the name in place.
  engine::Image& field = widgets::AddImage(rt, nameBox.transform(), std::string(names::kNameInputField), {0, 0},
                                           L::kPlayerName.size - Vec2{20, 10}, {1, 1, 1, 0.01f});
  auto* input = field.gameObject().AddComponent<engine::InputField>();
  // The name panel's own field has the same limit of 12. Change both together, or a name accepted
  // in one place would be too long for the other.
  input->SetCharacterLimit(12);
  // The edited text passed to the listener is ignored; EndInputName is called without it.
  input->onEndEdit.AddListener(*manager, [manager](const std::string&) { manager->EndInputName(); });
  widgets::AddButton(rt, b.screen, std::string(names::kNameEditButton), b.Top(L::kNameEdit),
                     {.size = L::kNameEdit.size, .color = Color::FromBytes(90, 110, 140),
                      .caption = core::Localized(rt, {.jp = "変更", .en = "Edit", .ko = "변경", .de = "Ändern"}),
                      .fontSize = 34},
                     [manager] { manager->showNamePanel(); });

  // Created without text, like the coin and notice labels below. TitleManager fills it through
  // WriteRatingLine, so the object's name has to stay the one that method looks for.
  widgets::AddLabel(rt, b.screen, std::string(names::kRateText), b.Top(L::kRateText), L::kRateFont,
                    L::kRateText.size.x).color = Color::White();

  // The background, coin and number are children placed relative to the counter's centre, so
  // moving or hiding this one object takes all three along.
  engine::GameObject& coins = widgets::AddObject(rt, b.screen, std::string(names::kCoinCounter), b.Top(L::kCoinCounter));
  widgets::AddImage(rt, coins.transform(), "CoinBack", {0, 0}, L::kCoinCounter.size, {0, 0, 0, 0.3f},
                    std::string(widgets::kRoundedSprite));
  widgets::AddImage(rt, coins.transform(), "CoinImage", {-65, 0}, {56, 56}, Color::White(), "coin");
  engine::Label& coinText = widgets::AddLabel(rt, coins.transform(), std::string(names::kCoinText), {25, 0},
                                              L::kCoinFont, 130.0f);
  coinText.color = Color::White();

  engine::Label& notice = widgets::AddLabel(rt, b.screen, std::string(names::kNoticeText), b.Top(L::kNoticeText),
                                            L::kNoticeFont, L::kNoticeText.size.x);
  notice.color = Color::White();
}

void BuildTitleLabels(TitleSceneBuild& b) {
  // The scene's own title is the Japanese one; other languages replace it at start-up.
  const TitleLines japanese = TitleLinesFor(core::MRXLanguage::Japanese);
  for (auto [name, place, text] : {std::tuple{names::kTitleText1, L::kTitleText1, japanese.first},
                                   std::tuple{names::kTitleText2, L::kTitleText2, japanese.second}}) {
    engine::Label& label = widgets::AddLabel(b.rt, b.screen, std::string(name), b.At(place), L::kTitleFont, place.size.x);
    label.text = text;
    label.color = Color::White();
  }
}

// The platform with two animals standing on it, and the chick that sometimes runs past.
void BuildStage(TitleSceneBuild& b) {
  const Vec2 dai = b.At(L::kDai);
  widgets::AddImage(b.rt, b.screen, std::string(names::kDai), dai, L::kDai.size, Color::White(), "dai");
  // Positions are centres, so half the height is added to get the platform's upper edge. With a
  // centre at y 400 and a height of 100 the edge is at 450; an animal 200 high is then centred at
  // 550 and its lower edge rests exactly on 450. The animals' layout entries supply only x and
  // size, so they follow the platform wherever it is placed.
  const float top = dai.y + L::kDai.size.y * 0.5f;
  widgets::AddImage(b.rt, b.screen, std::string(names::kStandingAnimal1),
                    {L::kStandingAnimal1.x, top + L::kStandingAnimal1.size.y * 0.5f}, L::kStandingAnimal1.size,
                    Color::White(), "animal7");  // the catalogue's panda
  widgets::AddImage(b.rt, b.screen, std::string(names::kStandingAnimal2),
                    {L::kStandingAnimal2.x, top + L::kStandingAnimal2.size.y * 0.5f}, L::kStandingAnimal2.size,
                    Color::White(), "animal2");  // and its giraffe
  widgets::AddImage(b.rt, b.screen, std::string(names::kChick), b.At(L::kChick), L::kChick.size, Color::White(),
                    "emote_button");
}

void BuildPlayButtons(TitleSceneBuild& b) {
  engine::Runtime& rt = b.rt;
  TitleManager* manager = &b.manager;
  const std::string caption = core::Localized(rt, {.jp = "対戦する", .en = "Play", .ko = "대전하기", .de = "Spielen"});
  // Both variants always exist, with the same caption, action and sound, and differ in place and
  // size. Only the first starts active, so changing to the tablet layout means switching objects,
  // not rebuilding them.
  for (auto [name, place, active] : {std::tuple{names::kPlayButton, L::kPlayButton, true},
                                     std::tuple{names::kPlayButtonIPad, L::kPlayButtonIPad, false}}) {
    engine::Button& play = widgets::AddButton(rt, b.screen, std::string(name), b.At(place),
                                              {.size = place.size, .color = kPlayColor, .caption = caption, .fontSize = L::kPlayFont},
                                              [manager] { manager->ToGameScene(); });
    play.gameObject().AddComponent<engine::AudioSource>()->clip = "button";
    play.gameObject().SetActive(active);
  }
  // The partner service's buttons; its end-of-service notice is not part of this build.
  for (auto [name, active] : {std::pair{names::kMspoButton, true}, std::pair{names::kMspoButtonIPad, false}}) {
    // Unlike the play buttons, both variants use the same place and size. They cover each other
    // exactly, so no more than one should be active at a time.
    widgets::AddButton(rt, b.screen, std::string(name), b.At(L::kMspoButton),
                       {.size = L::kMspoButton.size, .color = Color::FromBytes(230, 60, 90), .caption = "TV", .fontSize = 56},
                       nullptr)
        .gameObject()
        .SetActive(active);
  }
}

// The row along the bottom. Each menu answers its own button.
void BuildButtonRow(TitleSceneBuild& b) {
  engine::Runtime& rt = b.rt;
  // The row's holder carries the height and its buttons sit at y 0 inside it, so moving the holder
  // moves the whole row.
  engine::GameObject& row = widgets::AddObject(rt, b.screen, std::string(names::kSecondaryButtons),
                                               {0, b.height * L::kRowYFraction});
  struct RowButton {
    std::string_view name;
    float x;
    core::LocalizedText caption;
    std::string_view icon;  // the icon's object, when the button has one
  };
  const RowButton buttons[] = {
      {names::kRecordButton, L::kRecordX, {.jp = "戦績", .en = "Record", .ko = "전적", .de = "Statistik"},
       names::kRecordIcon},
      {names::kRankingButton, L::kRankingX, {.jp = "ランキング", .en = "Ranking", .ko = "랭킹", .de = "Rangliste"}, {}},
  };
  const bool japanese = core::IsJapaneseInterface(rt);
  for (const RowButton& r : buttons) {
    // The buttons get no action here. BuildLeaderboards finds them by name and adds their
    // listeners, so it has to run after this group.
    engine::Button& button = widgets::AddButton(rt, row.transform(), std::string(r.name), {r.x, 0},
                                                {.size = L::kRowButtonSize, .color = kRowColor,
                                                 .caption = core::Localized(rt, r.caption), .fontSize = L::kRowFont},
                                                nullptr);
    // Relies on AddButton naming the caption's object after the button plus "Label", as in
    // "RecordButtonLabel". The result is used without a null check, so each button in this table
    // needs a caption.
    engine::Label* label = rt.FindIncludingInactive(std::string(r.name) + "Label")->GetComponent<engine::Label>();
    label->color = kRowInk;
    // A button without an icon keeps its label where AddButton put it; the shifts below only make
    // room for an icon.
    if (r.icon.empty()) continue;
    // In Japanese the icon sits left of a short label; other labels are longer and centred lower.
    widgets::AddImage(rt, button.transform(), std::string(r.icon), {L::kRowIconXJapanese, japanese ? 0.0f : 28.0f},
                      L::kRowIconSize, Color::White(), "record_icon");
    // In Japanese the label moves 36 to the right of the centre to clear the icon on its left.
    // Otherwise it drops by 38 while the icon rises by 28, stacking the two.
    label->gameObject().transform().SetLocalPosition(japanese ? Vec2{36, 0} : Vec2{0, -38});
  }
  // Placed after the loop because this is the one button of the row that carries a sound source of
  // its own.
  rt.FindIncludingInactive(names::kRankingButton)->AddComponent<engine::AudioSource>()->clip = "button";
}

// The name panel: it opens to a flattened scale, so its pieces carry the inverse scale.
void BuildNamePanel(TitleSceneBuild& b) {
  engine::Runtime& rt = b.rt;
  TitleManager* manager = &b.manager;
  const Vec2 open = L::kNamePanelOpenScale;
  const Vec2 shown = L::kNamePanelShownSize;
  // The dimming shows first and the panel after it, each coming to the front in turn.
  engine::GameObject& back = widgets::AddDimming(rt, b.popUps, std::string(names::kNamePanelBack), b.Centre()).gameObject();
  back.AddComponent<engine::BringToFrontOnEnable>();
  back.SetActive(false);
  // The size is divided by the open scale so that the panel has its intended size once open. If
  // the shown height were 600 and the vertical open scale 0.5, the panel would be built 1200 high
  // and appear as 600.
  engine::Image& panel = widgets::AddImage(rt, b.popUps, std::string(names::kNamePanel), b.Centre(),
                                           {shown.x / open.x, shown.y / open.y}, Color::White());
  panel.gameObject().AddComponent<engine::BringToFrontOnEnable>();
  // The panel starts at scale zero and is also switched off at the end of this function, so
  // showing it takes both activating it and scaling it up.
  panel.transform().SetLocalScale({0, 0});
  // Cancels the panel's open scale for one child. With a vertical open scale of 0.5, a wanted
  // offset of 170 is stored as 340 and the child is stretched by 2, so it appears at 170 and
  // undistorted. This holds only at the full open scale; while the panel is still growing, its
  // pieces are squashed with it. Every child needs this call, which also replaces the {0, 0} it
  // was created with.
  auto unsquash = [&](engine::GameObject& go, Vec2 shownPos) {
    go.transform().SetLocalPosition({shownPos.x / open.x, shownPos.y / open.y});
    go.transform().SetLocalScale({1.0f / open.x, 1.0f / open.y});
  };
  engine::Label& title = widgets::AddLabel(rt, panel.transform(), "NamePanelTitle", {0, 0}, 48, shown.x - 60.0f);
  title.text = core::Localized(rt, {.jp = "名前を入力", .en = "Enter your name", .ko = "이름 입력", .de = "Dein Name"});
  unsquash(title.gameObject(), {0, 170});
  engine::Image& field = widgets::AddImage(rt, panel.transform(), std::string(names::kNamePanelField), {0, 0},
                                           {700, 110}, Color::FromBytes(235, 235, 235), std::string(widgets::kRoundedSprite));
  field.gameObject().AddComponent<engine::InputField>()->SetCharacterLimit(12);
  unsquash(field.gameObject(), {0, 20});
  engine::Button& ok = widgets::AddButton(rt, panel.transform(), std::string(names::kNamePanelOkButton), {0, 0},
                                          {.size = {320, 110}, .color = kPlayColor, .caption = "OK"},
                                          [manager] { manager->closeNamePanel(); });
  unsquash(ok.gameObject(), {0, -170});
  panel.gameObject().SetActive(false);
}

// The leaderboards and the record history, in pixels on a canvas of their own above the
// title's pop-ups, so the event's board opens over the event menu.
void BuildLeaderboards(TitleSceneBuild& b) {
  // Order 15 lies between the pop-ups at 10 and the alert at 20, so an alert still covers an open
  // leaderboard.
  engine::GameObject& canvas = AddCanvas(b.rt, names::kLeaderboardCanvas, 15, 1.0f).gameObject();
  // The two panels come from the same builder; the last argument is false for the general board
  // and true for the event's.
  backend::PlayfabLeaderboardManager* all =
      &backend::BuildLeaderboardPanel(b.rt, canvas, names::kLeaderboardObjects, false);
  backend::PlayfabLeaderboardManager* event =
      &backend::BuildLeaderboardPanel(b.rt, canvas, names::kEventLeaderboardObjects, true);
  // The buttons are looked up by name and used without a null check, so the button row and the
  // event's ranking button must already be built. The listeners capture the pointers by value,
  // because the local variables are gone once this function returns.
  b.rt.FindIncludingInactive(names::kRankingButton)->GetComponent<engine::Button>()->onClick.AddListener(
      *all, [all] { all->ShowPlayfabLeaderboard(); });
  b.rt.FindIncludingInactive(events::kEventRankingButton)->GetComponent<engine::Button>()->onClick.AddListener(
      *event, [event] { event->ShowPlayfabLeaderboard(); });
  // The record history slides its own boards in; it opens from the record button.
  RecordHistoryDirector* history = &BuildRecordHistory(b.rt, canvas);
  // Asked for after a name change in the profile editor.
  backend::BuildLeaderboardConsent(b.rt, canvas);
  b.rt.FindIncludingInactive(names::kRecordButton)->GetComponent<engine::Button>()->onClick.AddListener(
      *history, [history] { history->ShowRecordViewButtonPressed(); });
}

void BuildSeasonRewardPanel(TitleSceneBuild& b) {
  engine::Runtime& rt = b.rt;
  widgets::PopUpParts parts = widgets::AddPopUp(rt, b.popUps, std::string(names::kSeasonRewardPanel), b.Centre(),
                                                L::kSeasonRewardSize);
  engine::Transform& panel = parts.contents->transform();
  engine::Label& text = widgets::AddLabel(rt, panel, std::string(names::kSeasonRewardText), {0, 130}, 38,
                                          L::kSeasonRewardSize.x - 60.0f);
  // AddLabel is given a width but no height, so the height is set here. Centred at 130, a height
  // of 260 reaches from 0 to 260 and stays above the coin amount at -90.
  text.size.y = 260.0f;
  text.color = kInk;
  engine::Label& coins = widgets::AddLabel(rt, panel, std::string(names::kSeasonRewardCoinText), {0, -90}, 80, 400.0f);
  coins.color = Color::FromBytes(230, 150, 20);
  // The pointer is copied out because the listener outlives parts, which is a local of this
  // function.
  core::QZPopUp* popUp = parts.popUp;
  widgets::AddButton(rt, panel, "SeasonRewardOkButton", {0, -250}, {.size = {300, 110}, .caption = "OK"},
                     [popUp] { popUp->Close(); });
}

}  // namespace

// The runtime calls this when "TitleScene" is loaded. The canvases and the manager come first
// because every group builds on them. Groups that attach to other groups' objects come after those
// objects exist, so a new group belongs below whatever it looks up by name.
void BuildTitleScene(engine::Runtime& rt) {
  engine::GameObject& cam = rt.CreateObject("Main Camera");
  cam.SetTag(engine::Camera::kMainCameraTag);
  cam.AddComponent<engine::Camera>()->backgroundColor = core::QZMrxConfig::Instance(rt).skyColor;
  rt.CreateObject(std::string(core::GameId::kObjectName)).AddComponent<core::GameId>();

  const Vec2 screen = rt.screenSize();
  // The layout has a fixed width and a height that varies with the screen's shape. If the
  // reference width were 720, a screen of 1440 by 2560 would give a scale of 2 and, through the
  // division further down, a layout height of 1280.
  const float scale = screen.x / L::kReferenceWidth;
  // The third argument stacks the canvases: 0, 5, 10 and 20 here, with the leaderboards' 15 added
  // by their own group. The title, pop-up and alert canvases are in layout units, while the one at
  // 5 is in pixels, so a position from At, Top or Centre fits only the scaled ones.
  engine::Transform& main = AddCanvas(rt, names::kTitleCanvas, 0, scale);
  engine::Transform& pixels = AddCanvas(rt, names::kCanvas, 5, 1.0f);
  engine::Transform& popUps = AddCanvas(rt, names::kPopUpCanvas, 10, scale);
  engine::Transform& alerts = AddCanvas(rt, names::kAlertCanvas, 20, scale);
  // Created before any group, because the buttons' listeners capture this pointer while they are
  // being built.
  auto* manager = rt.CreateObject(std::string(names::kTitleManager)).AddComponent<TitleManager>();
  // The values are matched to the struct's fields by position. The screen, pop-up and alert
  // transforms have the same type, so swapping them would still compile and put panels on the
  // wrong canvas. The struct is a local, so a listener must copy what it needs from it and not
  // keep a reference to it.
  TitleSceneBuild b{rt, main, pixels.gameObject(), popUps, alerts, *manager, screen.y / scale};

  for (auto [name, clip] : {std::pair{names::kButtonSound, "button"}, std::pair{names::kErrorSound, "error"}})
    AddSound(rt, name, clip);

  // One line per panel group; the order is the drawing order within a canvas.
  BuildSky(b);
  BuildTitleLabels(b);
  BuildStage(b);
  BuildHeader(b);
  BuildPlayButtons(b);
  events::BuildEventButton(b);
  BuildButtonRow(b);
  BuildConnectionNotice(b);
  BuildNamePanel(b);
  BuildSeasonRewardPanel(b);
  events::BuildEventMenu(b);
  // The panels receive the manager's two actions as callbacks, each holding its own copy of the
  // pointer.
  AddTitlePanels(rt, b.pixels, {.setBackGround = [manager] { manager->SetBackGround(); },
                                .adjustSoundVolume = [manager] { manager->AdjustSoundVolume(); }});
  // The economy's pop-ups, entry buttons, coin count and gift box.
  economy::BuildTitleEconomy(rt);
  // Its entry column belongs to the title: drawn with it, under every menu that opens over it.
  if (engine::GameObject* column = rt.FindIncludingInactive(economy::kEconomyMenu))
    column->transform().SetParent(&b.pixels.transform(), true);
  // Has to stay below BuildButtonRow and the event groups, since it adds listeners to the record,
  // ranking and event ranking buttons they leave behind.
  BuildLeaderboards(b);
  // The request form behind the settings' request buttons.
  BuildTitleForms(rt, b.pixels);

  // The friend button's menu (title/friend), under the alert.
  AddFriendRooms(rt, b.pixels.transform());
  widgets::AddSimpleAlert(rt, alerts, b.Centre());
}

// Run this after every menu has added its listeners. A button checked too early would be hidden,
// and nothing here switches it on again.
void HideUnansweredButtons(engine::Runtime& rt) {
  // Only the buttons named here are checked, so a new one whose action comes from another menu
  // must be added to the list.
  for (std::string_view name : {names::kRecordButton, names::kRankingButton, names::kAnimalIconButton,
                                events::kEventRankingButton}) {
    engine::GameObject* go = rt.FindIncludingInactive(name);
    // A button that was never built is skipped. One that exists must have a Button component, as
    // the listener count is read from it directly.
    if (go && go->GetComponent<engine::Button>()->onClick.listenerCount() == 0) go->SetActive(false);
  }
  // The friend entry is judged by whether a FriendRoomEntry exists in the scene, not by its
  // listeners. SetActive does nothing when the event menu has no such entry.
  if (!FriendRoomEntry::Find(rt)) SetActive(rt, events::kEventFriendEntry, false);
}

// Only stores a builder for each scene name; the objects are created when a scene is loaded. Both
// scenes need to be registered before the boot scene runs, because BootLoader loads the title by
// name.
void RegisterTitleScene(engine::Runtime& runtime) {
  runtime.RegisterScene(std::string(names::kBootScene),
                        [](engine::Runtime& rt) { rt.CreateObject("Boot").AddComponent<BootLoader>(); });
  runtime.RegisterScene(std::string(names::kTitleScene), BuildTitleScene);
}

}  // namespace zt::title
