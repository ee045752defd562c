// The rewarded-video service as the game uses it: whether a video is ready, show one, and
// the notifications loaded, failed to load, reward earned and closed, delivered on the main
// thread by Poll(). The desktop has no such service (NoRewardedVideo); a development build
// may put in the stand-in, which plays a pretend video that always earns its reward.
#pragma once

#include <deque>
#include <functional>

namespace zt::platform {

class RewardedVideo {
 public:
  struct Listener {
    std::function<void()> loaded;
    std::function<void()> failedToLoad;
    std::function<void()> earned;
    std::function<void()> closed;
  };

  virtual ~RewardedVideo() = default;
  virtual bool IsReady() const = 0;
  // Asks for a video to be loaded; the answer comes as loaded or failedToLoad.
  virtual void Load() = 0;
  // Starts the ready video; false when none is ready.
  virtual bool Show() = 0;
  // Runs the notifications that arrived since the last call.
  void Poll() {
    while (!pending_.empty()) {
      auto note = std::move(pending_.front());
      pending_.pop_front();
      if (note) note();
    }
  }
  void SetListener(Listener listener) { listener_ = std::move(listener); }

 protected:
  void Notify(std::function<void()> Listener::*which) {
    pending_.push_back([this, which] {
      if (listener_.*which) (listener_.*which)();
    });
  }

 private:
  Listener listener_;
  std::deque<std::function<void()>> pending_;
};

// No video service: never ready, and every load fails.
class NoRewardedVideo final : public RewardedVideo {
 public:
  bool IsReady() const override { return false; }
  void Load() override { Notify(&Listener::failedToLoad); }
  bool Show() override { return false; }
};

// A pretend service for development: always ready; a shown video earns and closes at once.
class StandInRewardedVideo final : public RewardedVideo {
 public:
  bool earns = true;  // false: the video is closed before its end
  int shown = 0;
  bool IsReady() const override { return true; }
  void Load() override { Notify(&Listener::loaded); }
  bool Show() override {
    ++shown;
    if (earns) Notify(&Listener::earned);
    Notify(&Listener::closed);
    return true;
  }
};

}  // namespace zt::platform
