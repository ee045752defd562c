// The game scene's director: everything around a match but the match itself. The sound
// set-up at scene start, the end menu at game over with retry (gated until 0.9 s after the
// end, and once only) and back to the title, the return to the title after more than 15
// minutes in the background, and the screen-recording and store-review hooks, which go to
// the platform's services and read a missing one as unavailable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "match/director/end_menu.h"

namespace zt::engine {
class GameObject;
class Runtime;
}  // namespace zt::engine

namespace zt::platform {
class AnimatedPictureShare;
}

namespace zt::match {

// What a retry press did.
enum class RetryOutcome {
  Ignored,      // too early after the end, or a retry is already under way
  ToTitle,      // the build is outdated, or the event is over: the title loads instead
  Blocked,      // offline or banned: nothing happens, the way back to the title stays
  Started,      // the next match loads
};

class GameDirector final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = end_menu::kGameDirector;
  // How long after the end the end menu's buttons wait, and the absence that sends the
  // player to the title on return (milliseconds; exactly this much stays).
  static constexpr float kEndMenuButtonDelay = 0.9f;
  static constexpr int32_t kLongestPauseMs = 900000;
  static constexpr float kBackToTitleDelay = 0.5f;

  // The scene's director, or nullptr when the scene has none.
  static GameDirector* Find(engine::Runtime& runtime);

  bool goBackGround = false;
  int32_t starttime = 0, now = 0, duration = 0;  // milliseconds of the local day
  bool isEnableEndMenuButton = false;
  bool performingTransition = false;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

  // The match controller's call at game over; it opens the buttons 0.9 s later itself.
  void ShowEndMenu();
  bool endMenuShown() const;

  // The Android back key: back to the title, only between matches; true when it left.
  bool BackKeyPressed();

  RetryOutcome RetryButtonPressed();
  // Back to the title through the fade of "BackButton" or "BackButton2".
  void BackTitle();
  void BackTitle2();
  // The friend match's store button: the maker's other game on Android and iPhone/iPad.
  void ToWobblerockStorePage();
  void BackToTitleAfterPause();

  // True when there was nothing to discard or the recorder discarded the recording.
  bool DiscardReplayKitRecord();
  // The replay and share buttons: the recorder's preview or its share menu when recording is
  // usable, else the animated-picture share where the device has it, else nothing.
  void ReplayRecordButtonPressed();
  void ShareRecordButtonPressed();
  void CloseRecordShareMenu();
  void showEveryPlayView();
  void playEveryPlayVideo();
  void ShareAction(std::string_view sharetext);
  // The review prompt's confirm: never asked again; the store's review page on iPhone and
  // iPad, the in-app flow on Android.
  void WriteReview();
  void RateButtonGameOverViewPressed();
  // The platform's in-app review flow; a failed request or launch is logged.
  void StartInAppReview();
  void AdjustSoundVolume();
  // Deletes old recordings (see match/director/recording_cleanup.h); the count, or -1.
  int DeleteRecordVideoFiles(int maxDeleteCount);

  // Where this device's recorders leave files (RecordingFolders); none on a device without one.
  std::vector<std::filesystem::path> recordingFolders;

 private:
  bool RecordingUsable();
  // The service when this device may share animated pictures, else nullptr.
  platform::AnimatedPictureShare* GifSharing();
  void StopGifCapture();
  void BackTitleThrough(std::string_view fadeObject);
};

// The fade in the sky's colour (the night sky's at night) on `holder`, to `scene`; a second
// start while it runs does nothing.
void FadeToScene(engine::Runtime& runtime, engine::GameObject& holder, std::string_view scene);

// Whether a stay in the background from `startMs` to `nowMs` (milliseconds of the local
// day) sends the player to the title; one across midnight never does.
inline bool AwayTooLong(int32_t startMs, int32_t nowMs) { return nowMs - startMs > GameDirector::kLongestPauseMs; }

// What the next match needs before its scene loads: the room left and no match marked running.
void PrepareNextMatch(engine::Runtime& runtime);

}  // namespace zt::match
