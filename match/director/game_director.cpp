/*
 * Runs what surrounds a match in the game scene: sound volume, the end menu, the ways out,
 * recording, sharing and reviews. Awake wires the buttons it finds, Start scales the sounds, and
 * ShowEndMenu brings in the menu after the match. A retry passes a chain of checks, then
 * PrepareNextMatch leaves the room before the fade begins. Scene objects and platform services are
 * looked up when needed and a missing one is skipped, so the director also runs where some are
 * absent.
 */
#include "match/director/game_director.h"

#include <string>

#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_config.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/scene_transition.h"
#include "match/controller/background_rules.h"
#include "match/director/recording_cleanup.h"
#include "match/director/result_boards.h"
#include "match/game_scene_names.h"
#include "platform/links.h"
#include "platform/replay_and_review.h"
#include "platform/room_service.h"

namespace zt::match {

namespace {

namespace keys = core::keys;
using engine::ComponentExtension::DelayMethod;

// The sound sources the player's volume scales, besides the match controller's own.
// The win and lose sounds are the scene's "kiraSound" and "makeSound" objects.
constexpr std::string_view kScaledSounds[] = {scene_names::kKiraSound, scene_names::kMakeSound,
                                              scene_names::kCloudParticle, scene_names::kBubbleButtonSound};

// The end menu's k-th button (1 to 3) for the match being played.
engine::GameObject* EndButton(engine::Runtime& rt, int k) {
  // Any k other than 1 or 2 gives the third button, whose name depends on the current game mode.
  // The result is null when the scene has no such object.
  if (k == 1) return rt.FindIncludingInactive(end_menu::kEndButton1);
  if (k == 2) return rt.FindIncludingInactive(end_menu::kEndButton2);
  return rt.FindIncludingInactive(
      end_menu::ThirdButton(core::QZMrxConfig::Instance(rt).gameMode == core::GameModeType::Friend));
}

// Counts from local midnight and starts again at 0 each day, so a difference is a true duration
// only within one day.
int32_t MillisecondsNow(engine::Runtime& rt) { return MillisecondsOfDay(rt.timeZone(), rt.wallClock().Now()); }

}  // namespace

GameDirector* GameDirector::Find(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.FindIncludingInactive(kObjectName);
  return go ? go->GetComponent<GameDirector>() : nullptr;
}

void GameDirector::Awake() {
  engine::Runtime& rt = runtime();
  if (engine::GameObject* retry = EndButton(rt, 1))
    if (auto* b = retry->GetComponent<engine::Button>()) b->onClick.AddListener(*this, [this] { RetryButtonPressed(); });
  if (engine::GameObject* back = EndButton(rt, 2))
    if (auto* b = back->GetComponent<engine::Button>()) b->onClick.AddListener(*this, [this] { BackTitle(); });
  const std::pair<std::string_view, void (GameDirector::*)()> resultButtons[] = {
      {scene_names::kBackButton2, &GameDirector::BackTitle2}, {scene_names::kReviewYesButton, &GameDirector::WriteReview}};
  // The member pointer is copied into the lambda, because the loop's variables are gone by the
  // time a button is pressed.
  for (const auto& [name, action] : resultButtons)
    if (engine::GameObject* go = rt.FindIncludingInactive(name))
      if (auto* b = go->GetComponent<engine::Button>())
        b->onClick.AddListener(*this, [this, action = action] { (this->*action)(); });
}

void GameDirector::Start() {
  if (runtime().activeScene().name() == scene_names::kGameScene) AdjustSoundVolume();
}

// Multiplies each source's current volume by the player's setting, so it must run once per scene
// load: with a setting of 0.5, a source at 0.8 goes to 0.4, and a second run would take it to 0.2.
void GameDirector::AdjustSoundVolume() {
  engine::Runtime& rt = runtime();
  platform::Stores& s = core::StoresOf(rt);
  const float volume = keys::Read(s, keys::soundvolume);
  keys::Write(s, keys::soundvolume, volume);
  auto scale = [volume](engine::GameObject* go) {
    if (!go) return;
    if (auto* source = go->GetComponent<engine::AudioSource>()) source->SetVolume(source->volume() * volume);
  };
  for (std::string_view name : kScaledSounds) scale(rt.FindIncludingInactive(name));
  scale(rt.FindIncludingInactive(scene_names::kAnimalGenerator));
}

void GameDirector::OnApplicationPause(bool paused) {
  if (paused) {
    goBackGround = true;
    starttime = MillisecondsNow(runtime());
    return;
  }
  // A resume with no recorded pause has no matching starttime and is ignored.
  if (!goBackGround) return;
  goBackGround = false;
  now = MillisecondsNow(runtime());
  duration = now - starttime;
  // Leaving at 36,000,000 (10:00) and returning at 36,900,000 gives exactly 900,000 and stays; one
  // millisecond more leads to the title. Leaving at 86,000,000 and returning past midnight at
  // 500,000 gives -85,500,000, which is below the limit.
  if (AwayTooLong(starttime, now)) DelayMethod(*this, kBackToTitleDelay, [this] { BackToTitleAfterPause(); });
}

void GameDirector::BackToTitleAfterPause() { runtime().LoadScene(scene_names::kTitleScene); }

bool GameDirector::endMenuShown() const {
  engine::GameObject* menu = runtime().FindIncludingInactive(end_menu::kEndMenu);
  return menu && menu->activeInHierarchy();
}

// Expects one call per built menu: the tablet scale and the notch rise both start from the
// button's present transform, so a second call would apply them again (0.9 would become 0.81). It
// leaves isEnableEndMenuButton alone, so retry presses stay ignored until that flag is set.
void GameDirector::ShowEndMenu() {
  engine::Runtime& rt = runtime();
  engine::GameObject* menu = rt.FindIncludingInactive(end_menu::kEndMenu);
  if (!menu) {
    rt.log().Debug("GameDirector: the scene has no end menu");
    return;
  }
  menu->SetActive(true);
  const core::QZCommonAction& common = core::QZCommonAction::Instance(rt);
  // The report button keeps to the third button's row and timing.
  const std::pair<engine::GameObject*, int> buttons[] = {{EndButton(rt, 1), 1},
                                                         {EndButton(rt, 2), 2},
                                                         {EndButton(rt, 3), 3},
                                                         {rt.FindIncludingInactive(result_boards::kReportButton), 3}};
  for (const auto& [button, k] : buttons) {
    if (!button) continue;
    engine::Transform& t = button->transform();
    if (common.isTablet()) t.SetLocalScale(t.localScale() * 0.9f);
    // The starts fall at 0.2, 0.4 and 0.6 s, and with a movement of 0.3 s the last one ends at 0.9
    // s, the same as kEndMenuButtonDelay.
    const float delay = static_cast<float>(k) * end_menu::kRiseStepSeconds;
    if (common.iphonex()) {
      rt.tweens()
          .MoveLocalY(*button, t.localPosition().y + end_menu::kNotchRise, end_menu::kRiseSeconds)
          .SetDelay(delay)
          .SetEase(engine::Ease::OutBack);
    } else {
      // The buttons' own entrance: they grow out of nothing.
      const engine::Vec2 full = t.localScale();
      // The full size is read after the tablet shrink and before this line, so the button grows to
      // its reduced size on a tablet. Zeroing first would make zero the target and leave it
      // invisible.
      t.SetLocalScale({0.0f, 0.0f});
      rt.tweens().Scale(*button, full, end_menu::kRiseSeconds).SetDelay(delay).SetEase(engine::Ease::OutBack);
    }
  }
}

RetryOutcome GameDirector::RetryButtonPressed() {
  // This method sets performingTransition only on the path that starts a match, so a blocked press
  // can be tried again once the device is online.
  if (performingTransition || !isEnableEndMenuButton) return RetryOutcome::Ignored;
  engine::Runtime& rt = runtime();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  if (!config.isCurrentSeasonVersiionOK()) {
    BackToTitleAfterPause();
    return RetryOutcome::ToTitle;
  }
  DiscardReplayKitRecord();
  core::QZCommonAction::Instance(rt).HapticAction(platform::HapticKind::SelectionChange);
  if (config.gameMode == core::GameModeType::Event && !config.isEventModeServer) {
    rt.LoadScene(scene_names::kTitleScene);
    return RetryOutcome::ToTitle;
  }
  const bool offline = core::DeviceOf(rt).reachability == platform::Reachability::NotReachable;
  core::GameId& id = core::GameId::Instance(rt);
  // An exempt user passes both the offline and the ban check. The id is asked for only when one of
  // the two has failed, since && stops early.
  if ((offline || id.isBanned_renew()) && !id.IsExempt(id.GetAndGenerateUserId())) {
    rt.log().Debug(offline ? "GameDirector: retry while offline" : "GameDirector: retry while banned");
    return RetryOutcome::Blocked;
  }
  StopGifCapture();
  PrepareNextMatch(rt);
  // Set before the fade starts, so that further presses return Ignored. By now the room is left
  // and the playing mark cleared, which must happen before the new scene loads.
  performingTransition = true;
  FadeToScene(rt, gameObject(), scene_names::kGameScene);
  return RetryOutcome::Started;
}

// True tells the caller that the key was used; on false nothing has changed. The game counts as
// running while PlayingNow2 is 1, and PrepareNextMatch sets it back to 0.
bool GameDirector::BackKeyPressed() {
  engine::Runtime& rt = runtime();
  if (core::DeviceOf(rt).platform != platform::PlatformKind::Android) return false;
  if (rt.activeScene().name() != scene_names::kGameScene) return false;
  if (keys::Read(core::StoresOf(rt), keys::PlayingNow2) == 1) return false;
  DiscardReplayKitRecord();
  rt.LoadScene(scene_names::kTitleScene);
  return true;
}

void GameDirector::BackTitle() { BackTitleThrough(scene_names::kBackButton); }

// The result screen's own back button; the same way out as the other.
void GameDirector::BackTitle2() { BackTitleThrough(scene_names::kBackButton2); }

// Both title buttons share this path and differ only in the object that carries the fade. If that
// object is absent, the director's own object carries it, so the title still loads.
void GameDirector::BackTitleThrough(std::string_view fadeObject) {
  DiscardReplayKitRecord();
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::LightImpact);
  StopGifCapture();
  engine::GameObject* holder = runtime().FindIncludingInactive(fadeObject);
  FadeToScene(runtime(), holder ? *holder : gameObject(), scene_names::kTitleScene);
}

void GameDirector::ToWobblerockStorePage() {
  engine::Runtime& rt = runtime();
  const platform::PlatformKind platform = core::DeviceOf(rt).platform;
  const core::BuildSettings& settings = core::BuildSettingsOf(rt);
  const std::string* url = platform == platform::PlatformKind::Android  ? &settings.otherGamePlayStoreUrl
                           : platform == platform::PlatformKind::IPhone ? &settings.otherGameAppStoreUrl
                                                                        : nullptr;
  if (!url) return;
  if (platform::Links* links = rt.services().Get<platform::Links>()) links->Open(*url);
  else rt.log().Debug("GameDirector: no way to open the store page on this device");
}

// Callers use the recorder without a null check once this returns true, so the service test must
// stay part of the condition.
bool GameDirector::RecordingUsable() {
  engine::Runtime& rt = runtime();
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  return rt.services().Get<platform::ScreenRecorder>() && config.isUseReplayFunction() && !config.isGameTV;
}

bool GameDirector::DiscardReplayKitRecord() {
  if (!RecordingUsable()) return true;
  const bool ok = runtime().services().Get<platform::ScreenRecorder>()->DiscardRecording();
  runtime().log().Debug(ok ? "Replay Kit Discard Success" : "ReplayKitDiscard NOT Success ");
  return ok;
}

// Null covers both a device where the feature is off and a missing service, so callers need a
// single test.
platform::AnimatedPictureShare* GameDirector::GifSharing() {
  engine::Runtime& rt = runtime();
  if (!core::QZConfig::Config::IsEnabledMegacool(core::DeviceOf(rt))) return nullptr;
  return rt.services().Get<platform::AnimatedPictureShare>();
}

void GameDirector::StopGifCapture() {
  if (platform::AnimatedPictureShare* gif = GifSharing()) gif->StopCapture();
}

void GameDirector::ReplayRecordButtonPressed() {
  if (RecordingUsable()) runtime().services().Get<platform::ScreenRecorder>()->ShowPreview();
  else ShareAction("");
}

void GameDirector::ShareRecordButtonPressed() {
  if (!RecordingUsable()) {
    ShareAction("");
    return;
  }
  if (engine::GameObject* menu = runtime().FindIncludingInactive(end_menu::kRecordShareMenuObjects))
    if (auto* popUp = menu->GetComponent<core::QZPopUp>()) popUp->PopUp();
}

void GameDirector::CloseRecordShareMenu() {
  if (engine::GameObject* menu = runtime().FindIncludingInactive(end_menu::kRecordShareMenuObjects))
    if (auto* popUp = menu->GetComponent<core::QZPopUp>()) popUp->Close();
}

void GameDirector::showEveryPlayView() {
  if (core::DeviceOf(runtime()).platform != platform::PlatformKind::IPhone) ShareAction("");
}

void GameDirector::playEveryPlayVideo() { ShareAction(""); }

void GameDirector::ShareAction(std::string_view sharetext) {
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::SelectionChange);
  if (platform::AnimatedPictureShare* gif = GifSharing()) gif->ShowShareScreen(sharetext);
  else runtime().log().Debug("GameDirector: no animated-picture sharing on this device");
}

void GameDirector::WriteReview() {
  engine::Runtime& rt = runtime();
  core::QZCommonAction& common = core::QZCommonAction::Instance(rt);
  common.HapticAction(platform::HapticKind::SelectionChange);
  platform::Stores& s = core::StoresOf(rt);
  // Stored and saved before the store opens, since the system may close the app while the player
  // is away. The mark is also kept when the page or the in-app flow fails to open.
  keys::Write(s, keys::review, 1);
  s.obscured->Save();
  const platform::PlatformKind platform = core::DeviceOf(rt).platform;
  if (platform == platform::PlatformKind::IPhone) {
    if (platform::Links* links = rt.services().Get<platform::Links>()) links->Open(core::BuildSettingsOf(rt).appStoreReviewUrl);
    else rt.log().Debug("GameDirector: no way to open the review page on this device");
  }
  if (platform == platform::PlatformKind::Android) StartInAppReview();
}

void GameDirector::RateButtonGameOverViewPressed() {
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::SelectionChange);
  StartInAppReview();
}

void GameDirector::StartInAppReview() {
  engine::Runtime& rt = runtime();
  platform::StoreReview* review = rt.services().Get<platform::StoreReview>();
  // The review info has to be requested before the flow is launched. A missing service and a
  // refused request end the same way, with a log line.
  if (!review || !review->RequestReviewInfo()) {
    rt.log().Debug("requestFlowOperation.Error");
    return;
  }
  if (!review->LaunchReviewFlow()) rt.log().Debug("launchFlowOperation.Error");
}

int GameDirector::DeleteRecordVideoFiles(int maxDeleteCount) {
  // The namespace is needed: inside the class the plain name finds this method, which hides the
  // free function.
  return match::DeleteRecordVideoFiles(core::StoresOf(runtime()), runtime().log(), recordingFolders, maxDeleteCount);
}

void FadeToScene(engine::Runtime& runtime, engine::GameObject& holder, std::string_view scene) {
  // An existing transition on the holder is reused, so repeated calls reach the same component; a
  // fresh one would know nothing of a fade already running.
  auto* fade = holder.GetComponent<engine::SceneTransition>();
  if (!fade) fade = holder.AddComponent<engine::SceneTransition>();
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(runtime);
  const bool night = keys::Read(core::StoresOf(runtime), keys::NightMode) == 1;
  fade->fadeColor = night ? config.darkSkyColor : config.skyColor;
  fade->scene = std::string(scene);
  fade->PerformTransition();
}

void PrepareNextMatch(engine::Runtime& runtime) {
  if (auto* room = runtime.services().Get<platform::RoomService>()) room->Disconnect();
  platform::Stores& s = core::StoresOf(runtime);
  core::keys::Write(s, core::keys::PlayingNow2, 0);
  // A mark left at 1 makes BackKeyPressed refuse to leave; saving at once keeps the cleared value
  // even if the app ends during the load.
  s.obscured->Save();
}


}  // namespace zt::match
