// The platform's screen recorder, animated-picture sharing and in-app store review as the
// game scene reaches them. A device that has none registers nothing, and the game reads a
// missing service as "unavailable": the desktop build records nothing and has no review flow.
#pragma once

#include <string_view>

namespace zt::platform {

class ScreenRecorder {
 public:
  virtual ~ScreenRecorder() = default;
  // Ends the recording of the match under way, at game over; false when none was running.
  virtual bool StopRecording() = 0;
  // Drops the recording of the match that just ended; false when the recorder refused.
  virtual bool DiscardRecording() = 0;
  // Opens the recorder's own preview of the last recording.
  virtual void ShowPreview() = 0;
};

class AnimatedPictureShare {
 public:
  virtual ~AnimatedPictureShare() = default;
  // Ends the capture of the match, when the player leaves the result screen.
  virtual void StopCapture() = 0;
  // Opens the service's own share screen with `text` beside the picture.
  virtual void ShowShareScreen(std::string_view text) = 0;
};

class StoreReview {
 public:
  virtual ~StoreReview() = default;
  // Asks the platform for what a review flow needs; false when it cannot give it.
  virtual bool RequestReviewInfo() = 0;
  // Shows the review flow the last request prepared; false when it failed to start.
  virtual bool LaunchReviewFlow() = 0;
};

}  // namespace zt::platform
