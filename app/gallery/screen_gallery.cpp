/*
 * Brings the game to a named screen in a repeatable state and can draw it to a surface. OpenScreen
 * looks the name up in kEntries, builds one offline device, or two for a match, and runs the
 * entry's two steps around the loading of the title. Match entries skip the title: their open step
 * calls Play, which loads the game scene on both devices and plays to the wanted moment. The
 * devices meet in a shared loopback hub whose time is the screen's hubTime, advanced by Play.
 * Fixed seeds, a fixed date and simulated frames stand in for chance and real time.
 */
#include "app/gallery/screen_gallery.h"

#include <chrono>
#include <functional>

#include "app/game_setup.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "economy/collection/emote_and_icon_select_view.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/daily/daily_challenge_view.h"
#include "economy/daily/network_time_source.h"
#include "economy/gacha/emote_get_manager.h"
#include "economy/profile/badge_select_view.h"
#include "economy/shop/blue_gem_trade_shop.h"
#include "economy/views/title_economy.h"
#include "backend/leaderboards/leaderboard_consent.h"
#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "backend/playfab_manager.h"
#include "backup/back_up_aciton_manager.h"
#include "engine/ui/button.h"
#include "forms/goyoubou_manager.h"
#include "forms/report_form_manager.h"
#include "match/director/end_menu.h"
#include "title/events/dinosaur_event_menu.h"
#include "title/friend/friend_menu_names.h"
#include "match/animal_generator.h"
#include "match/game_scene_names.h"
#include "match/photon_manager.h"
#include "platform/links.h"
#include "app/frontend/screenshot.h"
#include "rooms/loopback_room_service.h"
#include "title/settings/setting_panel_new_director.h"
#include "title/settings/title_panels.h"
#include "title/title_scene.h"

namespace zt::app::gallery {

namespace {

namespace keys = core::keys;
namespace match_names = match::scene_names;

// The simulated frame length for the title and for matches. As a float it lies slightly above
// 1/60, which matters where a duration is divided by it and cut to whole frames.
constexpr float kFrame = 1.0f / 60.0f;
// 2026-12-24 12:00 UTC: a weekday far from the dated decorations' edges.
constexpr int64_t kNoonSeconds = 1798113600;

using Step = std::function<void(GalleryScreen&)>;

// One screen of the gallery. Fields left out of an entry keep their defaults, and an empty step is
// skipped. Anything the title reads while it loads belongs in `prepare`, since `open` runs after
// the scene has been built and has settled.
struct Entry {
  std::string_view name;
  std::string_view key;  // the object that must be drawn
  bool match = false;    // two devices in a match instead of one at the title
  Step prepare = {};     // on the stores, before the first scene loads
  Step open = {};        // once the scene stands
};

// Inactive objects are included because many panels stay hidden until a step opens them.
engine::GameObject* Object(engine::Runtime& rt, std::string_view name) { return rt.FindIncludingInactive(name); }

// Null when either the object or the component on it is absent, so callers test one pointer for
// both cases.
template <class T>
T* Get(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = Object(rt, name);
  return go ? go->GetComponent<T>() : nullptr;
}

// Calls the button directly, without a pointer event. A missing button gives a warning and the
// step carries on.
void Click(engine::Runtime& rt, std::string_view button) {
  if (auto* b = Get<engine::Button>(rt, button)) b->Click();
  else rt.log().Warning("gallery: no button " + std::string(button));
}

// Runs the game for `seconds` of simulated time, frame by frame, so that openings and transitions
// play out before the next action or the drawing.
void Settle(engine::Runtime& rt, float seconds = 1.0f) { rt.Advance(seconds, kFrame); }

// A player who has played: a name, an icon, records and some coins and gems.
void Returning(GalleryScreen& s) {
  // Written to the stores as a `prepare` step, so the values are in place when the title loads.
  // Entries that need more keys call this first and then add their own.
  platform::Stores& stores = core::StoresOf(s.runtime());
  keys::Write(stores, keys::PlayerName, std::string("はなこ"));
  keys::Write(stores, keys::IconAnimalNumber, 11);
  keys::Write(stores, keys::EmoteMyAnimal, 11);
  keys::Write(stores, keys::EmoteGoodNumber, 9);
  keys::Write(stores, keys::EmoteHeartNumber, 3);
  keys::Write(stores, keys::EmoteAseriNumber, 5);
  keys::Write(stores, keys::EmoteFireNumber, 2);
  keys::Write(stores, keys::RecordKey(keys::RatingMax, keys::Season7Scope()), 1900);
  keys::Write(stores, keys::coin_count, 1250);
  keys::Write(stores, keys::blue_ruby_count, 95);
  // The remote configuration of an earlier start: transfers on, this version the latest.
  keys::Write(stores, keys::dataTranferEnable, true);
  keys::Write(stores, keys::latestVersionJsonSetting, true);
}

// With zero seconds the view is only opened and given half a second to appear. Otherwise a draw is
// started and followed in coarser steps of 0.05 s: 3.8 s is about 76 steps, against some 228 at
// the normal frame length.
void OpenGacha(GalleryScreen& s, float seconds) {
  auto* gacha = Get<economy::EmoteGetManager>(s.runtime(), "EmoteGetView");
  if (!gacha) return;
  gacha->ShowButtonPressed();
  if (seconds <= 0.0f) return Settle(s.runtime(), 0.5f);
  gacha->PlayGachaButtonPressed();
  s.runtime().Advance(seconds, 0.05f);
}

// Tab 0 presses nothing and keeps the tab the panel opens with. For the others the panel first
// gets half a second to open, then the tab is pressed and gets the same time to change.
void Settings(GalleryScreen& s, int tab) {
  Click(s.runtime(), title::names::kSettingButton);
  Settle(s.runtime(), 0.5f);
  if (tab > 0)
    if (auto* tabs = Get<title::SettingPanelNewDirector>(s.runtime(), "SettingPanel")) tabs->SegmentTabButtonPressed(tab);
  Settle(s.runtime(), 0.5f);
}

// A canned answer for the leaderboard screen. Positions count from 0, and the third row's
// player_id is the one the "leaderboard" entry sets as the device's own, so that row stands for
// the player. The avatar_url fields carry small numbers as text rather than links.
constexpr const char* kLeaderboardAnswer = R"({"entries": [
  {"position": 0, "player_id": "AAAAAAAAAAAAAAAA", "value": 1712, "display_name": "はなこ", "avatar_url": "11"},
  {"position": 1, "player_id": "BBBBBBBBBBBBBBBB", "value": 1650, "display_name": "Tom", "avatar_url": "9"},
  {"position": 2, "player_id": "CCCCCCCCCCCCCCCC", "value": 1516, "display_name": "Me", "avatar_url": "3"},
  {"position": 3, "player_id": "DDDDDDDDDDDDDDDD", "value": 1498, "display_name": "Zoe", "avatar_url": "17"},
  {"position": 4, "player_id": "EEEEEEEEEEEEEEEE", "value": 1470, "display_name": "ゆうき", "avatar_url": "5"}]})";

// The two players of a match: the device and its opponent, each with a name and an icon.
void Players(GalleryScreen& s) {
  // Runs before any scene loads, on both devices' own stores. A screen without an opponent leaves
  // that pointer null, and the loop passes over it.
  const struct {
    engine::Runtime* rt;
    const char* name;
    int icon;
  } players[] = {{&s.runtime(), "はなこ", 11}, {s.opponent.get(), "Tom", 9}};
  for (const auto& p : players) {
    if (!p.rt) continue;
    keys::Write(core::StoresOf(*p.rt), keys::PlayerName, std::string(p.name));
    keys::Write(core::StoresOf(*p.rt), keys::IconAnimalNumber, p.icon);
    // Day, as the title leaves it for a player without "NightMode".
    core::QZMrxConfig::Instance(*p.rt).night = false;
  }
}

// The points at which Play can stop. They are compared for equality only, so their order carries
// no meaning; Lose and those after it all need the match to be played to its end.
enum class MatchMoment { Banners, MyTurn, OpponentTurn, ChangeAnimal, EmoteMenu, Lose, Win, EndMenu, ReportForm, ReportReason };

// Plays the device's match up to `moment`: the device moves first, the opponent joins its
// room. For a win the screen shows the opponent's device, which wins as the first mover's
// animal falls. False when the match did not get there.
bool Play(GalleryScreen& s, MatchMoment moment) {
  // These references name the runtimes themselves, not the pointers that own them. After the swap
  // for a win, `me` is still the first mover although the screen then shows the other device.
  engine::Runtime& me = s.runtime();
  engine::Runtime& other = *s.opponent;
  // The hub's clock and both devices move together by one frame. Ticking one device alone would
  // leave the other behind in the exchange of messages and in the time the hub reports.
  auto tick = [&] {
    s.hubTime += kFrame;
    me.Tick(kFrame);
    other.Tick(kFrame);
  };
  // Ticks until `done` holds or the time is used up, testing before each tick and once more after
  // the last. The frame count is cut to a whole number: 0.5 s divided by kFrame is just under 30,
  // so 29 frames run. A condition that already holds costs no tick.
  auto until = [&](const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      tick();
    }
    return done();
  };
  // A condition that is never met makes `until` use up its whole time.
  auto wait = [&](double seconds) { until([] { return false; }, seconds); };
  // Looked up anew at each call, because the objects do not exist until the game scene has loaded;
  // until then the result is null.
  auto photon = [](engine::Runtime& rt) { return Get<match::PhotonManager>(rt, match_names::kPhotonManager); };
  auto gen = [](engine::Runtime& rt) { return Get<match::AnimalGenerator>(rt, match_names::kAnimalGenerator); };
  // True when a device can act: the match is running, it is its turn, it holds an animal it may
  // drop, no creation or change is under way and the animals are at rest. A missing generator
  // counts as not ready, so this can be polled while the scene is still starting.
  auto ready = [&](engine::Runtime& rt) {
    match::AnimalGenerator* g = gen(rt);
    return g && !g->isGameEnded && g->myTurn() && g->OwnTopAnimal() && g->enableDropAnimal && !g->creatingAnimal &&
           !g->changeButtonPressedActionNow && g->isAnimalIsStopped();
  };
  me.LoadSceneNow(match_names::kGameScene);
  // The opponent loads its scene only once this device is in a room. This order is what makes the
  // opponent the one that joins and this device the first mover.
  if (!until([&] { return photon(me) && photon(me)->room() && photon(me)->room()->InRoom(); }, 3.0)) return false;
  other.LoadSceneNow(match_names::kGameScene);
  // Judged on the first device alone. A banner that does not exist yet counts as not shown.
  auto bannersUp = [&] {
    engine::GameObject* banner = Object(me, match_names::kBannerProfileOpponent);
    return banner && banner->activeSelf();
  };
  if (!until(bannersUp, 10.0)) return false;
  if (moment == MatchMoment::Banners) {
    wait(1.0);  // the banners are in and the "VS" text has turned
    return true;
  }
  // Apart from the banners, every moment starts from this device's first turn. The limit is 30
  // simulated seconds, after which Play gives up.
  if (!until([&] { return ready(me); }, 30.0)) return false;
  // Moments within the first turn end here, before anything is dropped. The remaining ones go on
  // below to a drop in the middle or off the edge.
  switch (moment) {
    case MatchMoment::MyTurn:
      wait(0.5);
      return true;
    case MatchMoment::ChangeAnimal:
      gen(me)->ChangeButtonPressed();
      wait(0.4);
      return true;
    case MatchMoment::EmoteMenu:
      Click(me, match_names::kEmoteMenuButton);
      wait(0.6);
      return true;
    default:
      break;
  }
  // The generator is known to exist here, since `ready(me)` has just held and does so only for a
  // non-null one.
  match::AnimalGenerator& mine = *gen(me);
  if (moment == MatchMoment::OpponentTurn) {
    // The first animal lands in the middle; then the opponent's turn, as this device sees it.
    mine.DropTopAnimalMouse(0.0f);
    // The comma expression runs the half second and then yields true. It is reached only if the
    // opponent's turn came, so a timeout still returns false.
    return until([&] { return ready(other); }, 30.0) && (wait(0.5), true);
  }
  // The first mover drops off the platform's edge and loses.
  mine.DragTopAnimalTo(mine.DragMaxX());
  mine.DropTopAnimalMouse(mine.DragMaxX());
  // Both devices must have seen the end, because the result may be shown from either side.
  if (!until([&] { return gen(me)->isGameEnded && gen(other)->isGameEnded; }, 20.0)) return false;
  // The winner becomes the shown device and the loser takes the opponent's place, which keeps both
  // alive and ticking for the wait that follows.
  if (moment == MatchMoment::Win) std::swap(s.device_, s.opponent);
  // The result is caught after 0.8 s; the end menu and the report forms need the later state, so
  // they get 2 s.
  wait(moment == MatchMoment::Lose || moment == MatchMoment::Win ? 0.8 : 2.0);
  if (moment == MatchMoment::ReportForm || moment == MatchMoment::ReportReason) {
    if (auto* form = Get<forms::ReportFormManager>(me, forms::ReportFormManager::kObjectName)) {
      form->ShowButtonPressed();
      wait(0.6);
      if (moment == MatchMoment::ReportReason) form->SelectingButtonPressed(1);
      wait(0.3);
    }
  }
  return true;
}

// Columns follow Entry: name, key object, match flag, `prepare`, `open`. To pass an `open` step,
// the flag and `prepare` have to be written out too. Match entries pair `Players` with a call of
// Play whose result is dropped, so a moment that was not reached still yields a screen, showing
// wherever the match stopped.
const Entry kEntries[] = {
    {"title_new_player", title::names::kTitleText1},
    {"title_returning", title::names::kTitleText1, false, Returning},
    {"gacha", "EmoteGetView", false, Returning, [](GalleryScreen& s) { OpenGacha(s, 0.0f); }},
    {"gacha_result", "ResultCard", false, Returning, [](GalleryScreen& s) { OpenGacha(s, 3.8f); }},
    {"collection", "EmoteCollectionView", false, Returning,
     [](GalleryScreen& s) {
       economy::MyEmoteAnimalListManager::Instance(s.runtime()).GetNewEmoteAction(economy::EmoteAndIconSpicy::Icon, 9);
       if (auto* view = Get<economy::EmoteCollectionView>(s.runtime(), "EmoteCollectionView")) view->Show();
       Settle(s.runtime(), 0.5f);
     }},
    {"gem_trade", "BlueGemTradeShop", false, Returning,
     [](GalleryScreen& s) {
       economy::ShowBlueGemMenu(s.runtime());
       Settle(s.runtime(), 0.5f);
     }},
    {"gem_trade_confirm", "ConfirmDialog", false, Returning,
     [](GalleryScreen& s) {
       economy::ShowBlueGemMenu(s.runtime());
       // The cell is looked up after the menu has been shown; if it is not found, the plain menu
       // is what remains on screen.
       if (auto* cell = Get<economy::BlueGemItemCell>(s.runtime(), "BlueGemItemCell17")) cell->IconSelectButtonPressed();
       Settle(s.runtime(), 0.5f);
     }},
    {"badges", "BadgeSelectView", false, Returning,
     [](GalleryScreen& s) {
       if (auto* view = Get<economy::BadgeSelectView>(s.runtime(), "BadgeSelectView")) {
         view->Show();
         view->BadgePressed(1);
       }
       Settle(s.runtime(), 0.5f);
     }},
    {"daily_challenges", "DailyChallengeView", false, Returning,
     [](GalleryScreen& s) {
       economy::DailyChallengeChecker::Instance(s.runtime()).SaveTodayResult(true, 5, false);
       if (auto* view = Get<economy::DailyChallengeView>(s.runtime(), "DailyChallengeView")) view->Show();
       Settle(s.runtime());
     }},
    {"settings_sound", "SettingPanel", false, Returning, [](GalleryScreen& s) { Settings(s, 0); }},
    {"settings_match", "SettingPanel", false, Returning, [](GalleryScreen& s) { Settings(s, 1); }},
    {"settings_language", "SettingPanel", false, Returning, [](GalleryScreen& s) { Settings(s, 2); }},
    {"settings_other", "SettingPanel", false, Returning, [](GalleryScreen& s) { Settings(s, 3); }},
    {"shop", title::names::kShopButton, false, Returning,
     [](GalleryScreen& s) {
       Click(s.runtime(), title::names::kShopButton);
       Settle(s.runtime());
     }},
    {"news", title::kNewsButtonName, false, Returning,
     [](GalleryScreen& s) {
       Click(s.runtime(), title::kNewsButtonName);
       Settle(s.runtime());
     }},
    {"records", title::names::kRecordButton, false, Returning,
     [](GalleryScreen& s) {
       Click(s.runtime(), title::names::kRecordButton);
       Settle(s.runtime());
     }},
    {"friend_menu", title::friend_menu::kContents, false, Returning,
     [](GalleryScreen& s) {
       Click(s.runtime(), title::names::kFriendButton);
       Settle(s.runtime());
     }},
    {"name_edit", title::names::kNamePanel, false, Returning,
     [](GalleryScreen& s) {
       Click(s.runtime(), title::names::kNameEditButton);
       Settle(s.runtime());
     }},
    {"alert", "SimpleAlert", false, Returning,
     [](GalleryScreen& s) {
       if (auto* alert = core::QZSimpleAlert::InScene(s.runtime()))
         alert->ShowWithCloseButton("申し訳ございません。現在メンテナンス中です。", "Sorry, the shop is under maintenance.");
       Settle(s.runtime(), 0.5f);
     }},
    {"title_event_period", title::events::kEventButton, false,
     [](GalleryScreen& s) {
       // An entry has a single `prepare` step, so the returning player's values are written by
       // hand here before the event's keys are added.
       Returning(s);
       platform::Stores& stores = core::StoresOf(s.runtime());
       keys::Write(stores, keys::isEventModePeriodDinosaur, true);
       keys::Write(stores, keys::EventEndTextDinosaur, std::string("12/31 23:59"));
     }},
    {"event_menu", title::events::kEventMenu, false,
     [](GalleryScreen& s) {
       Returning(s);
       keys::Write(core::StoresOf(s.runtime()), keys::isEventModePeriodDinosaur, true);
       keys::Write(core::StoresOf(s.runtime()), keys::EventEndTextDinosaur, std::string("12/31 23:59"));
     },
     [](GalleryScreen& s) {
       title::events::ShowMenu(s.runtime());
       Settle(s.runtime());
     }},
    {"profile_editor", "ProfileMainView", false, Returning,
     [](GalleryScreen& s) {
       Click(s.runtime(), title::names::kAnimalIconButton);
       Settle(s.runtime());
     }},
    {"leaderboard", title::names::kLeaderboardObjects, false, Returning,
     [](GalleryScreen& s) {
       Click(s.runtime(), title::names::kRankingButton);
       if (auto* board = Get<backend::PlayfabLeaderboardManager>(s.runtime(), title::names::kLeaderboardObjects)) {
         // The device's own id is set before the answer is handed over, so the board can tell the
         // player's row while it builds the list. It equals the third player_id in the canned
         // answer.
         backend::PlayfabManager::Instance(s.runtime()).myplayfabid = "CCCCCCCCCCCCCCCC";
         board->ShowAnswer(kLeaderboardAnswer);
       }
       Settle(s.runtime());
     }},
    {"leaderboard_consent", backend::LeaderBoardConsent::kObjectName, false, Returning,
     [](GalleryScreen& s) {
       if (auto* consent = Get<backend::LeaderBoardConsent>(s.runtime(), backend::LeaderBoardConsent::kObjectName))
         consent->Show();
       Settle(s.runtime());
     }},
    {"gift", "DailyBonusViewObject", false, Returning,
     [](GalleryScreen& s) {
       economy::RunTitleGiftCheck(s.runtime());
       if (auto* view = Get<economy::BonusCoinViewController>(s.runtime(), "DailyBonusViewObject")) view->ShowAction();
       Settle(s.runtime());
     }},
    {"backup", "BackUpNormalView", false, Returning,
     [](GalleryScreen& s) {
       backup::OpenBackUpPanel(s.runtime());
       Settle(s.runtime());
     }},
    {"backup_restore_input", "BackUpInputView", false, Returning,
     [](GalleryScreen& s) {
       // The panel is opened before the manager switches it to the input view. The other backup
       // entries that show a view of this panel follow the same order.
       backup::OpenBackUpPanel(s.runtime());
       if (auto* m = backup::BackUpAcitonManager::InScene(s.runtime())) m->ShowInputIDMenu();
       Settle(s.runtime());
     }},
    {"backup_restore_confirm", "BackUpInputView", false, Returning,
     [](GalleryScreen& s) {
       backup::OpenBackUpPanel(s.runtime());
       if (auto* m = backup::BackUpAcitonManager::InScene(s.runtime())) {
         m->ShowInputIDMenu();
         m->ShowConfirmFukugenAlert();
       }
       Settle(s.runtime());
     }},
    {"backup_waiting", "BackUpWaitingView", false, Returning,
     [](GalleryScreen& s) {
       backup::OpenBackUpPanel(s.runtime());
       if (auto* m = backup::BackUpAcitonManager::InScene(s.runtime())) m->ShowWaitingBackUpPanel();
       Settle(s.runtime());
     }},
    {"backup_intro", "BackUpManagerPopUp", false, Returning,
     [](GalleryScreen& s) {
       backup::OpenBackUpPanel(s.runtime());
       // The panel gets half a second to open before its button is clicked.
       Settle(s.runtime(), 0.5f);
       Click(s.runtime(), "BackUpButton");
       Settle(s.runtime());
     }},
    {"backup_complete", "BackUpCompletePopUp", false, Returning,
     [](GalleryScreen& s) {
       if (auto* m = backup::BackUpAcitonManager::InScene(s.runtime())) m->ShowBackUpCompleteAlert();
       Settle(s.runtime());
     }},
    {"request_form", forms::GoyoubouManager::kObjectName, false, Returning,
     [](GalleryScreen& s) {
       if (auto* form = Get<forms::GoyoubouManager>(s.runtime(), forms::GoyoubouManager::kObjectName)) form->ShowButtonPressed();
       Settle(s.runtime());
     }},
    {"request_form_unwritten", forms::GoyoubouManager::kObjectName, false, Returning,
     [](GalleryScreen& s) {
       if (auto* form = Get<forms::GoyoubouManager>(s.runtime(), forms::GoyoubouManager::kObjectName)) {
         form->ShowButtonPressed();
         Settle(s.runtime(), 0.5f);
         // Posts the form right after it has opened, with nothing filled in by this step.
         form->PostAction();
       }
       Settle(s.runtime());
     }},
    {"stage_settings", "Slider", false, Returning,
     [](GalleryScreen& s) {
       // Goes through the same tab as "settings_other" and then clicks the button there, as a
       // player would reach it.
       Settings(s, 3);
       Click(s.runtime(), "GroundSettingButton");
       Settle(s.runtime());
     }},
    {"match_banners", match_names::kBannerProfileOpponent, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::Banners); }},
    {"match_my_turn", match_names::kRotateButton, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::MyTurn); }},
    {"match_opponent_turn", match_names::kOpponentTurnImages, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::OpponentTurn); }},
    {"match_change_animal", match_names::kChangeButton, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::ChangeAnimal); }},
    {"match_emote_menu", match_names::kEmoteMenuObjects, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::EmoteMenu); }},
    {"result_lose", match_names::kResultText, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::Lose); }},
    {"result_win", match_names::kResultText, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::Win); }},
    {"end_menu", match::end_menu::kEndButton1, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::EndMenu); }},
    {"report_form", forms::ReportFormManager::kObjectName, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::ReportForm); }},
    {"report_form_reason", forms::ReportFormManager::kObjectName, true, Players,
     [](GalleryScreen& s) { (void)Play(s, MatchMoment::ReportReason); }},
};

// Applied to each device as soon as it is built, before any scene or entry step. The network time
// takes milliseconds, hence the factor 1000: 1798113600 s becomes 1798113600000 ms, the same noon
// that Device gives the wall clock, so the two sources agree.
void Prepare(engine::Runtime& rt, const ScreenOptions& options) {
  rt.log().SetSink({});
  economy::SetNetworkTimeSource(rt, std::make_shared<economy::FixedNetworkTime>(kNoonSeconds * 1000));
  core::LocalizeManager::Instance(rt).language = core::LocalizeManager::Instance(rt).stringToMrxLanguage(options.lang);
  // Pages a button would open are recorded, never opened.
  rt.services().Set<platform::Links>(std::make_shared<platform::RecordingLinks>());
}

// Builds one device on the screen's hub, which must therefore exist already. Name and seed tell
// the two devices of a match apart while keeping each the same from run to run. Returns null when
// the runtime could not be created.
std::unique_ptr<engine::Runtime> Device(GalleryScreen& s, const ScreenOptions& options, const std::string& name,
                                        uint64_t seed) {
  GameOptions game;
  game.device = options.device;
  game.lang = options.lang;
  const auto noon = std::chrono::system_clock::time_point{} + std::chrono::seconds(kNoonSeconds);
  // Copied into a local so that the factory below holds a share of the hub itself rather than a
  // reference to the screen.
  auto hub = s.hub;
  auto rt = CreateOfflineRuntime(game, {.name = name, .seed = seed, .clock = std::make_shared<engine::ManualWallClock>(noon)},
                                 [hub](engine::Runtime& r) { return std::make_shared<server::LoopbackRoomService>(hub, r.log()); });
  if (rt) Prepare(*rt, options);
  return rt;
}

}  // namespace

GalleryScreen::GalleryScreen() = default;
GalleryScreen::~GalleryScreen() {
  // The devices' room clients leave the hub before it goes.
  device_.reset();
  opponent.reset();
}

std::vector<std::string> ScreenNames() {
  std::vector<std::string> out;
  for (const Entry& e : kEntries) out.emplace_back(e.name);
  return out;
}

// Builds the screen in a fixed order: hub, devices, stores, scene, `open` step. On an unknown name
// or a device that cannot be built it returns null and, if `error` is given, puts the reason
// there; the partly built screen is destroyed on the way out.
std::unique_ptr<GalleryScreen> OpenScreen(std::string_view name, const ScreenOptions& options, std::string* error) {
  const Entry* entry = nullptr;
  // The scan does not stop at a match, so of two entries with the same name the last would be
  // opened.
  for (const Entry& e : kEntries)
    if (e.name == name) entry = &e;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!entry) return fail("no screen \"" + std::string(name) + "\"; --screen list names them");
  auto screen = std::make_unique<GalleryScreen>();
  screen->key_ = entry->key;
  screen->hubLog.SetSink({});
  // The clock keeps a plain pointer to the screen. That holds because the screen lives on the
  // heap: moving the unique_ptr out to the caller does not change its address.
  screen->hub = std::make_shared<server::LoopbackRoomHub>(screen->hubLog, [s = screen.get()] { return s->hubTime; });
  screen->device_ = Device(*screen, options, "A", 11);
  if (entry->match) screen->opponent = Device(*screen, options, "B", 22);
  if (!screen->device_ || (entry->match && !screen->opponent)) return fail("the device could not be built");
  if (entry->prepare) entry->prepare(*screen);
  // A match loads its own scene in Play, so only the other entries start from the boot scene here.
  if (!entry->match) {
    engine::Runtime& rt = screen->runtime();
    rt.LoadSceneNow(title::names::kBootScene);
    // Boot gets at most 30 frames, half a second, to reach the title; the loop ends earlier once
    // the title is active.
    for (int i = 0; i < 30 && rt.activeScene().name() != title::names::kTitleScene; ++i) rt.Tick(kFrame);
    // As a person first sees it: the buttons' entrance has ended.
    Settle(rt);
  }
  if (entry->open) entry->open(*screen);
  return screen;
}

// The screen and its devices are destroyed on return, leaving the drawn surface as the result.
// When OpenScreen fails, nothing is drawn, `error` holds its reason and the result is null.
SDL_Surface* DrawScreen(std::string_view name, const ScreenOptions& options, const std::string& fontPath,
                        std::string* error) {
  auto screen = OpenScreen(name, options, error);
  return screen ? DrawToSurface(screen->runtime(), fontPath) : nullptr;
}

}  // namespace zt::app::gallery
