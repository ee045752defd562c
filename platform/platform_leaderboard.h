// The platform's leaderboard service (sign in, show its screen, report a score), and a
// recording one for this desktop: it keeps what was reported so tests and the desktop build
// can read it back, and sends nothing anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zt::platform {

class PlatformLeaderboard {
 public:
  virtual ~PlatformLeaderboard() = default;
  // Asks the player to sign in; `done` gets whether it worked.
  virtual void SignIn(std::function<void(bool ok)> done) = 0;
  // A sign-in attempt has finished in this run of the app, whatever its outcome.
  virtual bool signInCompleted() const = 0;
  virtual void ShowLeaderboard() = 0;
  virtual void ReportScore(const std::string& leaderboardId, int64_t score, std::function<void(bool ok)> done) = 0;
};

class RecordingPlatformLeaderboard final : public PlatformLeaderboard {
 public:
  struct Score {
    std::string leaderboardId;
    int64_t value = 0;
    bool operator==(const Score&) const = default;
  };

  bool signInSucceeds = true;  // what the next sign-in answers

  void SignIn(std::function<void(bool ok)> done) override {
    signInCompleted_ = true;
    signedIn_ = signInSucceeds;
    if (done) done(signedIn_);
  }
  bool signInCompleted() const override { return signInCompleted_; }
  void ShowLeaderboard() override { ++shown_; }
  // A player who is not signed in reports nothing, as the platform would refuse it.
  void ReportScore(const std::string& leaderboardId, int64_t score, std::function<void(bool ok)> done) override {
    if (signedIn_) reported_.push_back({leaderboardId, score});
    if (done) done(signedIn_);
  }

  const std::vector<Score>& reported() const { return reported_; }
  int shown() const { return shown_; }

 private:
  bool signInCompleted_ = false;
  bool signedIn_ = false;
  std::vector<Score> reported_;
  int shown_ = 0;
};

}  // namespace zt::platform
