// The end of a match on this client, once: the controls and labels go, the room closes, the
// result is recorded, the end menu and the result screen come in, the review prompt and the
// partner tournament are told, the pile freezes, the match log goes out and the coins, gift
// and daily challenges take the result. The steps run in
// one fixed order; each reads what the steps before it wrote (the result panel shows the
// record just saved). The scene's effects themselves are in result_screen.h.
#pragma once

#include <cstdint>

#include "core/config/game_mode.h"
#include "match/controller/match_host.h"
#include "platform/device.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

class AnimalPile;
class MatchDisplay;

// Where the review-prompt counter ("winCountForRateAlert") goes after a match.
struct ReviewPromptCount {
  bool counted = false;      // the platform and the mode keep the counter at all
  int32_t count = 0;         // its value after this match
  bool askStoreReview = false;  // the store's review flow is asked for, a moment later
};
ReviewPromptCount CountForReviewPrompt(platform::PlatformKind platform, core::GameModeType mode, bool win,
                                       int32_t stored);

// Whether the result screen shows its own review request: an iPhone win by a player who
// never reviewed, on every eleventh match past the fifth.
bool OffersInGameReview(platform::PlatformKind platform, bool iPad, bool win, int32_t review, int32_t playCount);

class GameOverSequence {
 public:
  class Host : public MatchHost {
   public:
    virtual int32_t Score() const = 0;
    virtual bool HapticsOn() const = 0;
    virtual bool UseEmote() const = 0;  // this player sent an emote in the match
    virtual void SetFriendMatch(bool friendMatch) = 0;
    // Closes the room to newcomers (the master's part), and later leaves the service.
    virtual void CloseRoom() = 0;
    virtual void DisconnectFromRoomService() = 0;
  };

  GameOverSequence(Host& host, MatchDisplay& display, AnimalPile& pile) : host_(host), display_(display), pile_(pile) {}
  void Attach(engine::Runtime& rt) { rt_ = &rt; }

  bool isGameEnded = false;
  bool gameWin = false;

  static constexpr float kStoreReviewDelay = 0.6f;
  static constexpr float kResultPanelDelay = 0.2f;  // after the game over, the records on the panel
  static constexpr float kDisconnectDelay = 0.2f;
  static constexpr int32_t kAnimalsOfAFriendOrEventMatch = 10;

  // The whole sequence; a second call does nothing.
  void Run(bool win, bool recordResult);

 private:
  void StopScreenRecording();
  void GateEndMenuButtons();
  void CountForReview(bool win);
  void TellPartnerService(bool win);
  void CloseAndLeaveRoom();
  void Record(bool win, bool recordResult);
  void FreezeAnimals();
  void SendMatchLog();
  void PayAndCountTheDay(bool win);

  Host& host_;
  MatchDisplay& display_;
  AnimalPile& pile_;
  engine::Runtime* rt_ = nullptr;
};

}  // namespace zt::match
