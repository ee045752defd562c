/*
 * Runs the title scene: Start brings the scene into its opening state in a fixed order, and the
 * remaining methods answer its buttons, name fields and menus. Most of them find their objects by
 * name at each call and do nothing, or log a line, when one is absent. Lasting state such as the
 * name, rating, notice and volume lives in the key stores, and labels are rewritten from there.
 * The ways into a match meet in GoToGameScene, which plays the play button's transition.
 */
#include "title/title_manager.h"

#include <array>

#include "backend/playfab_manager.h"
#include "backup/back_up_aciton_manager.h"
#include "core/config/build_settings.h"
#include "core/config/mspo_config.h"
#include "core/config/qz_common_action.h"
#include "core/config/json_setting.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/ban_check.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "backend/leaderboards/leaderboard_consent.h"
#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "economy/daily/daily_challenge_view.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/ui/label.h"
#include "engine/ui/scene_transition.h"
#include "platform/room_service.h"
#include "results/interrupted_match.h"
#include "title/events/dinosaur_event_menu.h"
#include "title/friend/friend_menu.h"
#include "title/friend/friend_menu_names.h"
#include "title/news/news_manager.h"
#include "title/settings/setting_panel.h"
#include "title/settings/setting_view_director.h"
#include "title/friend/friend_room_entry.h"
#include "title/title_adaptations.h"
#include "title/title_layout.h"
#include "title/title_rules.h"

namespace zt::title {

namespace keys = core::keys;
using engine::ComponentExtension::DelayMethod;

namespace {

constexpr std::string_view kNoNameStored = "No Name";  // what an emptied field stores
constexpr std::string_view kNoName = "No name";        // the default name
constexpr float kChickRunSeconds = 4.0f;
constexpr float kTabletStarScale = 0.1f;

// Sound sources that take the volume setting as it is.
constexpr std::array<std::string_view, 6> kVolumeSources{
    names::kBubbleButtonSound, names::kButtonSound, "GachaGetSound", names::kErrorSound, "EggClickSound",
    "GachaStartSound",
};

engine::GameObject* Object(engine::Runtime& rt, std::string_view name) { return rt.FindIncludingInactive(name); }

// Null means either that the object is absent or that it lacks the component, so callers need one
// test for both. Inactive objects are found too, which closed panels rely on.
template <class T>
T* ComponentOn(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = Object(rt, name);
  return go ? go->GetComponent<T>() : nullptr;
}

void SetActive(engine::Runtime& rt, std::string_view name, bool active) {
  if (engine::GameObject* go = Object(rt, name)) go->SetActive(active);
}

void SetLabel(engine::Runtime& rt, std::string_view name, std::string_view text) {
  if (auto* label = ComponentOn<engine::Label>(rt, name)) label->text = text;
}

bool IsTablet(engine::Runtime& rt) { return core::QZCommonAction::Instance(rt).isTablet(); }

// Pop-ups open at 0.8 of their size on tablets and at full size elsewhere.
float PopUpScale(engine::Runtime& rt) { return IsTablet(rt) ? layout::kTabletPopUpScale : 1.0f; }

// Opens another menu's pop-up by its object's name; a menu not built yet is a log line.
void OpenPopUp(engine::Runtime& rt, std::string_view name, float scale, float duration) {
  if (auto* popUp = ComponentOn<core::QZPopUp>(rt, name)) popUp->PopUp(scale, duration);
  else rt.log().Debug("title: no pop-up \"" + std::string(name) + "\" in this scene");
}

}  // namespace

TitleManager* TitleManager::Find(engine::Runtime& runtime) { return ComponentOn<TitleManager>(runtime, kObjectName); }

// Several steps depend on earlier ones, so keep the order when adding to it. Layout moves by
// language and device, the notice and the coin count come late, after the stored data they show
// has been settled.
void TitleManager::Start() {
  engine::Runtime& rt = runtime();
  PrepareScene();
  // The waiting-backup panel opens here, first of all, while "WaitingBackUp" is set (an
  // unfinished restore is finished before).
  backup::OnTitleStart(rt);
  GrantSeasonSixReward();
  ApplyCoinAndShopSwitch();
  ApplyDailyChallengeSwitch();
  // Until this delay has passed the flag stays as it was, and gate() hands it to the entry check,
  // so a press right after the scene appears can be told from a later one.
  DelayMethod(*this, playButtonWaitingTime, [this] { waitingGameStart = false; });
  MaybePlayChick();
  LowerStageOnTablet(rt);
  DinosaurEventModeButtonSetting();
  MaybeOpenNewsByItself();
  backend::PlayfabManager& playfab = backend::PlayfabManager::Instance(rt);
  // Registered before LoginPlayfab, so title data that arrives quickly still finds its listener.
  // The button already shows the stored state by then; this replaces it with the server's answer,
  // which enables the event only if both the mode flag and the period allow it. The handle is kept
  // for OnDestroy.
  titleDataListener_ = playfab.onTitleDataApplied.AddListener(*this, [this, &playfab] {
    EventDinosaurButtonSettingAfterReceiveServer(
        core::QZMrxConfig::Instance(runtime()).isEventModeServer && playfab.eventPeriodOfTitleData, false);
  });
  playfab.LoginPlayfab();
  // The callback puts a fetched notice straight on the label; the stored one is shown near the end
  // of Start.
  core::JsonSetting::AddToScene(rt, [this](const std::string& jp, const std::string& en) { InputNoticeText(jp, en); });
  core::BanCheck::AddToScene(rt);
  // The room-link handler of the friend rooms is in the scene by now; it unregisters when
  // the scene is left.
  RaiseButtonRowOnNotch(rt);
  DisconnectRoomService();
  // These three go together: the reset may change the stored name, the binding finds the field,
  // and setPlayerName then reads the name and writes it into that field. Binding later would leave
  // the field without the name.
  ResetPlayerNameOnce();
  BindNameInput();
  setPlayerName();
  // Booked before the rating line is written, so the line already counts it.
  results::SettleInterruptedMatch(rt);
  // What the opponent report says of the last match's mode starts from "not a friend room".
  keys::Write(core::StoresOf(rt), keys::isFriendMatch, false);
  WriteRatingLine();
  AdaptToLanguage(rt, core::LocalizeManager::Instance(rt).language);
  AdaptToTablet(rt);
  PlayEntrance(rt);
  AdjustSoundVolume();
  LowerHeaderOnNotch(rt);
  ShowNoticeFromStore();
  ApplyPartnerButtonsRule();
  ShowCoinCount();
}

// Asks for an existing manager only, so leaving the scene does not need one to be there. The
// listener captures this object and must not outlive it.
void TitleManager::OnDestroy() {
  if (auto* playfab = backend::PlayfabManager::Existing(runtime())) playfab->onTitleDataApplied.RemoveListener(titleDataListener_);
}

void TitleManager::PrepareScene() {
  // Debug output is for development; the title switches it off as the game starts.
  runtime().log().SetDebugEnabled(false);
  // Every menu has built its part of the scene by now.
  HideUnansweredButtons(runtime());
  SetBackGround();
}

// Settles the season 6 reward once per store. A player whose wins earn nothing is marked as well,
// so later starts return at the first test.
void TitleManager::GrantSeasonSixReward() {
  engine::Runtime& rt = runtime();
  platform::Stores& stores = core::StoresOf(rt);
  if (keys::Read(stores, keys::EndCheckSeason6EndReward)) return;
  // Marked before anything else, so a crash in between never pays twice.
  keys::Write(stores, keys::EndCheckSeason6EndReward, true);
  stores.obscured->Save();
  // The scope is dereferenced untested, which relies on season 6 having one.
  const int wins = keys::Read(stores, keys::RecordKey(keys::WinCount, *keys::SeasonScope(6)));
  const int reward = SeasonSixReward(wins);
  if (reward <= 0) return;
  SetLabel(rt, names::kSeasonRewardText, SeasonSixRewardText(core::IsJapaneseInterface(rt), reward));
  SetLabel(rt, names::kSeasonRewardCoinText, std::to_string(reward));
  OpenPopUp(rt, names::kSeasonRewardPanel, PopUpScale(rt), core::QZPopUp::kOpenDuration);
  // The label is rewritten straight after, because it holds a copy of the count and does not
  // follow the wallet.
  economy::CoinAndRubyManager::Instance(rt).PlusCoin(reward);  // nothing while coins are stopped
  ShowCoinCount();
}

// Only hides. If the switch is lifted while the title is open, the button and counter stay hidden
// until something else shows them.
void TitleManager::ApplyCoinAndShopSwitch() {
  // The economy's own title start-up hides its gem shop and skips the gift check meanwhile.
  if (!core::QZMrxConfig::Instance(runtime()).isStopCoinAndShop()) return;
  SetActive(runtime(), names::kShopButton, false);
  SetActive(runtime(), names::kCoinCounter, false);
}

void TitleManager::ApplyDailyChallengeSwitch() {
  if (keys::Read(core::StoresOf(runtime()), keys::StopDailyChallenge)) SetActive(runtime(), names::kDailyChallengeButton, false);
}

// The counterpart of ApplyDailyChallengeSwitch, which only hides: the button is made active first,
// then the economy decides about its badge.
void TitleManager::DecideBadgeShow() {
  SetActive(runtime(), names::kDailyChallengeButton, true);
  economy::DecideBadgeShow(runtime());
}

void TitleManager::ShowPlayfabLeaderboard() {
  if (auto* board = ComponentOn<backend::PlayfabLeaderboardManager>(runtime(), names::kLeaderboardObjects))
    board->ShowPlayfabLeaderboard();
}

void TitleManager::ClosePlayfab() {
  if (auto* board = ComponentOn<backend::PlayfabLeaderboardManager>(runtime(), names::kLeaderboardObjects))
    board->ClosePlayfab();
}

void TitleManager::ShowLeaderboardConsent() {
  if (auto* consent = ComponentOn<backend::LeaderBoardConsent>(runtime(), backend::LeaderBoardConsent::kObjectName))
    consent->Show();
}

// The event boards use the same component type on an object of their own, so closing them leaves
// the normal boards alone.
void TitleManager::CloseEventPlayfab() {
  if (auto* board = ComponentOn<backend::PlayfabLeaderboardManager>(runtime(), names::kEventLeaderboardObjects))
    board->ClosePlayfab();
}

// Only a draw of 0 starts the run; any other result leaves the chick where the scene put it.
void TitleManager::MaybePlayChick() {
  engine::Runtime& rt = runtime();
  engine::GameObject* chick = Object(rt, names::kChick);
  if (!chick || rt.random().Range(0, kChickOneIn) != 0) return;
  // The target mirrors the start across the layout's width of 1125 units: from x = -120 it is 1125
  // + 120 = 1245, so the chick ends as far past one edge as it began before the other. The height
  // stays the same.
  const engine::Vec2 from = chick->transform().localPosition();
  rt.tweens().MoveLocal(*chick, {layout::kReferenceWidth - from.x, from.y}, kChickRunSeconds).SetEase(engine::Ease::Linear);
}

void TitleManager::MaybeOpenNewsByItself() {
  engine::Runtime& rt = runtime();
  platform::Stores& stores = core::StoresOf(rt);
  // Someone who has not played yet is passed over without setting the key, so the news can still
  // open on a later visit.
  if (keys::Read(stores, keys::PlayCount) <= 0) return;
  // Each language group has its own key, so switching between them shows the news once more.
  const auto key = core::IsJapaneseInterface(rt) ? keys::news_9_0 : keys::news_8_0;
  if (keys::Read(stores, key) != 0) return;
  // Set when the opening is booked, not when the panel appears, so a second title start cannot
  // book it again.
  keys::Write(stores, key, 1);
  DelayMethod(*this, kNewsDelay, [this] { ShowNewsObject(); });
}

void TitleManager::DisconnectRoomService() {
  if (auto* room = runtime().services().Get<platform::RoomService>()) room->Disconnect();
}

// The marker is written whether or not the user's id is on the list, so the list is consulted once
// per store. It comes last: if the app stops in between, the reset is repeated rather than
// skipped.
void TitleManager::ResetPlayerNameOnce() {
  engine::Runtime& rt = runtime();
  platform::Stores& stores = core::StoresOf(rt);
  if (keys::Read(stores, keys::check_playername) != 0) return;
  core::GameId& id = core::GameId::Instance(rt);
  if (core::BuildSettings::Lists(core::BuildSettingsOf(rt).nameResetUserIds, id.GetAndGenerateUserId())) {
    keys::Write(stores, keys::PlayerName, kNoName);
    stores.obscured->Save();
  }
  keys::Write(stores, keys::check_playername, 1);
}

// Stays null in a scene without the field; setPlayerName and EndInputName both test for that.
void TitleManager::BindNameInput() { nameInput = ComponentOn<engine::InputField>(runtime(), names::kNameInputField); }

// Shows the stored name in the inline field. A name that cannot be read as UTF-8 is replaced in
// the store as well, so the repair happens once and later readers get a usable name.
void TitleManager::setPlayerName() {
  platform::Stores& stores = core::StoresOf(runtime());
  const std::string stored = keys::Read(stores, keys::PlayerName);
  std::string shown;
  if (WithoutSurrogates(stored)) {
    shown = DisplayedPlayerName(stored);
  } else {
    runtime().log().Warning("title: the stored player name is not UTF-8; it is reset to \"No name\"");
    keys::Write(stores, keys::PlayerName, kNoName);
    stores.obscured->Save();
    shown = kNoName;
  }
  // The text comes from the store, so the field's listeners are not told of it as if the player
  // had typed it.
  if (nameInput) nameInput->SetTextWithoutNotify(shown);
}

// showingPanelNow keeps a second press from restarting the opening. It is set only once the panel
// is known to exist, so a scene without one never gets stuck in the showing state.
void TitleManager::showNamePanel() {
  if (showingPanelNow) return;
  engine::Runtime& rt = runtime();
  engine::GameObject* panel = Object(rt, names::kNamePanel);
  if (!panel) return;
  showingPanelNow = true;
  SetActive(rt, names::kNamePanelBack, true);
  panel->SetActive(true);
  panel->transform().SetLocalScale({0, 0});
  const std::string stored = keys::Read(core::StoresOf(rt), keys::PlayerName);
  if (auto* field = ComponentOn<engine::InputField>(rt, names::kNamePanelField); field && !stored.empty())
    field->SetText(stored);
  // closeNamePanel clears showingPanelNow while its shrinking still runs, so the panel can be
  // reopened in that time. Without this the old tween would work against the new one and its
  // completion would hide the panel and backdrop again.
  rt.tweens().KillTweens(*panel);
  rt.tweens().Scale(*panel, layout::kNamePanelOpenScale, kNamePanelOpen);
}

// Closing also saves: there is no way here to leave the panel without storing its text. A missing
// field counts as empty text, and a name that is empty after trimming is stored as "No Name".
void TitleManager::closeNamePanel() {
  engine::Runtime& rt = runtime();
  if (engine::GameObject* panel = Object(rt, names::kNamePanel)) {
    rt.tweens().KillTweens(*panel);
    // The panel and its backdrop stay active until the shrinking ends, or it would not be seen.
    // The callback captures the runtime and not this object.
    rt.tweens().Scale(*panel, 0.0f, kNamePanelClose).OnComplete([&rt] {
      SetActive(rt, names::kNamePanelBack, false);
      SetActive(rt, names::kNamePanel, false);
    });
  }
  auto* field = ComponentOn<engine::InputField>(rt, names::kNamePanelField);
  const std::string name = TrimWhiteSpace(field ? field->text() : std::string());
  platform::Stores& stores = core::StoresOf(rt);
  const std::string stored = name.empty() ? std::string(kNoNameStored) : name;
  // Compared before the write below; afterwards the store would already hold the new name and no
  // change would ever be seen.
  const bool changed = std::string(keys::Read(stores, keys::PlayerName)) != stored;
  keys::Write(stores, keys::PlayerName, stored);
  stores.obscured->Save();
  setPlayerName();
  showingPanelNow = false;
  // The backend shows the name on the boards: a new one goes there as the inline field's does.
  if (changed) backend::PlayfabManager::Instance(rt).UpdateUserTitleDisplayNameRequest(stored);
}

// The inline field's way of saving. Unlike closeNamePanel it keeps surrounding blanks and sends
// the name to the backend even if it is unchanged.
void TitleManager::EndInputName() {
  if (!nameInput) return;
  const std::string name = nameInput->text().empty() ? std::string(kNoNameStored) : nameInput->text();
  platform::Stores& stores = core::StoresOf(runtime());
  keys::Write(stores, keys::PlayerName, name);
  stores.obscured->Save();
  backend::PlayfabManager::Instance(runtime()).UpdateUserTitleDisplayNameRequest(name);
}

// The label is a snapshot of season 7's rating and best rating in the current language, so call
// this again after any of the three changes.
void TitleManager::WriteRatingLine() {
  engine::Runtime& rt = runtime();
  const platform::Stores& stores = core::StoresOf(rt);
  const int rating = keys::Read(stores, keys::RecordKey(keys::Rating, keys::Season7Scope()));
  const int best = keys::Read(stores, keys::RecordKey(keys::RatingMax, keys::Season7Scope()));
  SetLabel(rt, names::kRateText, RatingLine(core::LocalizeManager::Instance(rt).language, rating, best));
}

void TitleManager::ShowCoinCount() {
  SetLabel(runtime(), names::kCoinText, std::to_string(economy::CoinAndRubyManager::Instance(runtime()).GetCoinCount()));
}

void TitleManager::ShowNoticeFromStore() {
  const platform::Stores& stores = core::StoresOf(runtime());
  InputNoticeText(keys::Read(stores, keys::NoticeTextJp), keys::Read(stores, keys::NoticeTextEn));
}

void TitleManager::InputNoticeText(std::string_view jptext, std::string_view entext) {
  SetLabel(runtime(), names::kNoticeText, NoticeLine(core::IsJapaneseInterface(runtime()), jptext, entext));
}

// Hides both the phone and the tablet button, whichever is in use. Start calls it after
// AdaptToTablet, which arranges the tablet's partner button and could otherwise undo the hiding.
void TitleManager::ApplyPartnerButtonsRule() {
  engine::Runtime& rt = runtime();
  const int hidden = keys::Read(core::StoresOf(rt), keys::mspohidden);
  if (!PartnerButtonsHidden(hidden, rt.timeZone().ToLocal(rt.wallClock().Now()))) return;
  SetActive(rt, names::kMspoButton, false);
  SetActive(rt, names::kMspoButtonIPad, false);
}

// Reads the night switch afresh, so it can be called again after the setting changes. The result
// also goes into the shared config's `night`.
void TitleManager::SetBackGround() {
  engine::Runtime& rt = runtime();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  // Only a stored 1 means night; every other value gives the day scene.
  config.night = keys::Read(core::StoresOf(rt), keys::NightMode) == 1;
  const engine::Color sky = config.night ? config.darkSkyColor : config.skyColor;
  SetActive(rt, names::kNightObjects, config.night);
  SetActive(rt, names::kDayObjects, !config.night);
  if (engine::Camera* camera = engine::Camera::Main(rt)) camera->backgroundColor = sky;
  for (std::string_view play : {names::kPlayButton, names::kPlayButtonIPad})
    if (engine::GameObject* go = Object(rt, play)) {
      // The fade into the match takes the sky's colour. A play button without a transition gets
      // one here, which GoToGameScene later finds and plays.
      auto* transition = go->GetComponent<engine::SceneTransition>();
      if (!transition) transition = go->AddComponent<engine::SceneTransition>();
      transition->fadeColor = sky;
    }
  // An absolute scale, so repeated calls do not shrink the stars further.
  if (config.night && IsTablet(rt))
    for (engine::GameObject* star : rt.FindGameObjectsWithTag(names::kStar))
      star->transform().SetLocalScale({kTabletStarScale, kTabletStarScale});
}

void TitleManager::AdjustSoundVolume() {
  engine::Runtime& rt = runtime();
  platform::Stores& stores = core::StoresOf(rt);
  const float volume = keys::Read(stores, keys::soundvolume);
  keys::Write(stores, keys::soundvolume, volume);
  // Against the volume the scene gave them, so repeated calls do not compound.
  auto scaled = [&](std::string_view name, float& base) {
    auto* source = ComponentOn<engine::AudioSource>(rt, name);
    if (!source) return;
    // A negative base means the scene's own volume has not been taken yet. With a base of 0.5, a
    // setting of 0.4 gives 0.2 and a later setting of 0.8 gives 0.4; scaling the current volume
    // instead would give 0.16.
    if (base < 0.0f) base = source->volume();
    source->SetVolume(base * volume);
  };
  scaled(names::kPlayButton, playSoundBase_);
  scaled(names::kRankingButton, rankingSoundBase_);
  for (std::string_view name : kVolumeSources)
    if (auto* source = ComponentOn<engine::AudioSource>(rt, name)) source->SetVolume(volume);
}

void TitleManager::ShowNewsObject() {
  // The news panel opens itself at the device's scale and refreshes its recording switch.
  if (auto* news = ComponentOn<NewsManager>(runtime(), names::kNewsObjects)) news->ShowNews();
  else runtime().log().Debug("title: this scene has no news panel");
}

// The mark is saved before the store page opens, since the player leaves the app there. It records
// that the page was requested, not that a review was written.
void TitleManager::WriteReview() {
  platform::Stores& stores = core::StoresOf(runtime());
  keys::Write(stores, keys::review, 1);
  stores.obscured->Save();
  OpenStorePage();
}

void TitleManager::OpenStorePage() { OpenTitleStorePage(runtime()); }

// The mode is set only after the check has passed, so a refused press leaves it untouched, and
// before the scene change starts. EventStartButtonPressed keeps the same order.
void TitleManager::ToGameScene() {
  if (!CheckEntry(EntryKind::Rate)) return;
  SetEntryMode(runtime(), EntryKind::Rate);
  GoToGameScene();
}

void TitleManager::EventStartButtonPressed() {
  if (!CheckEntry(EntryKind::Event)) return;
  SetEntryMode(runtime(), EntryKind::Event);
  GoToGameScene();
}

void TitleManager::FriendButtonPressed() {
  if (!OpenFriendMenu(runtime())) runtime().log().Debug("title: this scene has no friend menu");
}

// True means that the press closed nothing here and the caller may act on it. One press closes at
// most one menu, the friend menu before the settings. Other platforms, and scenes lacking either
// menu, give false.
bool TitleManager::BackKeyPressed() {
  engine::Runtime& rt = runtime();
  if (core::DeviceOf(rt).platform != platform::PlatformKind::Android) return false;
  if (!rt.FindIncludingInactive(friend_menu::kFriendObjects) || !rt.FindIncludingInactive(kSettingPanelName)) return false;
  if (CloseFriendMenuIfOpen(rt)) return false;
  if (auto* settings = rt.FindObjectOfType<SettingViewDirector>(true); settings && settings->showingSettingView) {
    settings->CloseButtonPressed();
    return false;
  }
  return true;
}

TitleEntryGate TitleManager::gate() const {
  // The friend rooms set waitingGameTVSceneLoad while a partner link loads.
  return {waitingGameStart, waitingGameTVSceneLoad};
}

// Makes no CheckEntry call, unlike the two start buttons, so the caller has to settle whether
// entry is allowed. The id is copied and need only last for this call.
void TitleManager::GotoGameSceneWithMspoMatchId(std::string_view matchId) {
  core::MspoConfig& mspo = core::MspoConfig::Of(runtime());
  mspo.isUsingMspoMode = true;
  mspo.mspoConfigMatchId = std::string(matchId);
  GoToGameScene();
}

void TitleManager::GoToGameScene() {
  engine::Runtime& rt = runtime();
  const std::string_view button = IsTablet(rt) ? names::kPlayButtonIPad : names::kPlayButton;
  // The direct load covers a scene without the device's play button, or a button without a
  // transition, so the match still starts.
  if (auto* transition = ComponentOn<engine::SceneTransition>(rt, button)) transition->PerformTransition();
  else rt.LoadScene("GameScene");
}

void TitleManager::DinosaurEventModeButtonSetting() { events::ButtonFromStoredState(runtime()); }

// Called by Start's listener once title data has arrived, overriding the state that
// DinosaurEventModeButtonSetting took from the store.
void TitleManager::EventDinosaurButtonSettingAfterReceiveServer(bool isEventModeEnable, bool /*isEventEndComplete*/) {
  events::ButtonFromServer(runtime(), isEventModeEnable);
}

void TitleManager::ShowDinosaurModeEventMenu() { events::ShowMenu(runtime()); }

void TitleManager::CloseDinosaurModeEventMenu() { events::CloseMenu(runtime()); }

}  // namespace zt::title
