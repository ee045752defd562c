// What the match shows: the scene objects the controller finds by name, and every write to
// a label, panel or control of the match interface: the turn and connection label, the
// countdown, the score, the waiting text, the animal name, the change notice and count, the
// controls' moves at each turn, the opening's rule labels and the clearing at game over.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/localisation/mrx_language.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/tween/tween.h"

namespace zt::engine {
class Component;
class Runtime;
}  // namespace zt::engine

namespace zt::match {

class MatchDisplay {
 public:
  engine::ObjectRef vsTextObject;
  engine::ObjectRef rotateButton;   // the one the match uses (see "RotateModeSelect")
  engine::ObjectRef rotateButton1;  // tap control
  engine::ObjectRef rotateButton2;  // hold control
  engine::ObjectRef opponentTurnImages;
  engine::ObjectRef changeButton;
  engine::ObjectRef changeCountLabel;
  engine::ObjectRef changeNotice;
  engine::ObjectRef countDownLabel;
  engine::ObjectRef turnLabel;
  engine::ObjectRef scoreLabel;
  engine::ObjectRef animalNameText;
  engine::ObjectRef informationText;
  engine::ObjectRef ruleLabel, ruleLabelEng1, ruleLabelEng2;
  engine::ObjectRef panel0, panel1;  // the start panels: the opponent's and this player's name
  engine::ObjectRef backButton;
  engine::ObjectRef cloudParticle;
  engine::ObjectRef bubbleButtonSound;
  engine::ObjectRef checkGameConnectionButton;
  engine::ObjectRef emoteMenuButton;
  engine::ObjectRef notTouchPanel;
  engine::ObjectRef opponentGameIdText;
  engine::Vec2 rotateButtonHiddenPosition, opponentTurnImagesHiddenPosition, changeButtonHiddenPosition;

  // What the controls call; each listener belongs to `owner` and stops with it.
  struct Controls {
    std::function<void()> rotateTap, rotateHoldPress, rotateHoldRelease, change, back;
  };
  // Finds the objects by name (notched phones and iPads have their own labels); a missing
  // one is logged and stays empty. `owner` runs the display's delayed steps.
  void Find(engine::Runtime& rt, engine::Component& owner, const Controls& controls);

  // Scene load: empty texts, the VS text waiting at scale 0, the chosen rotate control (the
  // other one off) and the controls' hidden places, wholly below the screen's edge on any
  // screen; the rule labels only for newer players, the Japanese one only in Japanese.
  void PrepareAtSceneLoad(bool holdRotateControl, bool experiencedPlayer, bool japanese);
  // The start message: the rotate control shows, the back button hides, the turn label empties.
  void ShowMatchControls();
  void HideChangeButton();
  // The opening: the rule labels come in, later leave to the right of the first panel,
  // and the start panels go with them; all end wholly off the screen, however narrow.
  void ShowRuleLabels();
  void SlideRuleLabelsAway(float seconds);
  void HideOpponentGameId();
  void ShowEmoteMenuButton();
  void ShowCheckGameConnectionButton();
  void ShowBackButton();

  void ShowTurn(bool own, core::MRXLanguage language);
  void ClearTurn();
  void ShowConnecting();
  void ShowSearching(core::MRXLanguage language);
  // The controls of the player whose turn it is rise; the other's turn images rise instead.
  void MoveTurnControls(bool own, bool notched, bool changesLeft);

  // "Please wait a moment. " and the seconds left until the silent opponent loses.
  void ShowWaiting(core::MRXLanguage language, int secondsLeft);
  void ClearInformation();
  void ShowScore(int32_t score);
  void ShowAnimalName(std::string_view name);
  void ClearAnimalName();

  // The countdown counts down in white and pulses once at 3.
  void ResetCountdown();
  void ShowCountdown(int shown);
  void ClearCountdown();

  void ShowChangeCount(int32_t left);
  void ShrinkChangeButtonAway();
  // The change notice in `color`, played back after `backAfter` seconds.
  void PlayChangeNotice(engine::Color color, float backAfter);
  // The cloud puff and its sound at (0, y).
  void PlayCloud(float y);
  void PlayButtonSound();
  void TintHoldControl(bool pressed);

  // Game over: the emote menu and the change button slide out, every match label empties
  // and the touch blocker goes.
  void ClearForGameOver();
  // Game over, once the end menu is up: the rotate control and the opponent-turn images go
  // to their hidden heights.
  void HideTurnControls();

  static constexpr int kCountdownPulseAt = 3;

 private:
  // Screen pixels the controls rise on their turn: the layout's units at the canvas's scale.
  float Rise(bool notched) const;

  engine::Runtime* rt_ = nullptr;
  engine::Component* owner_ = nullptr;
  engine::Tween noticeTween_;
};

}  // namespace zt::match
