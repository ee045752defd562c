// The automatic player of a headless client: on its own turn it waits a little, sometimes
// taps the rotate control, drags the hanging animal to a point over the ground and lets go,
// all through the mouse or touch input a player gives; now and then it lets the countdown
// drop the animal instead. It never touches the input outside its own turn. With a drop
// search it chooses the point and the turns by trying them on a copy of the pile while it
// thinks (headless/drop_search.h); without one it aims at the top of the tower.
//
// It is one per device and lives with the runtime (not in the game scene): persistent
// objects update before the scene's, so the input it feeds is in place when the match
// controller reads it in the same frame, as a front end's input is before the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/singleton.h"
#include "headless/drop_search.h"

namespace zt::match {
class AnimalGenerator;
}

namespace zt::headless {

struct AutoPlayerSettings {
  // Its own generator: the runtime's shared one feeds the match's animal draw.
  uint64_t seed = 1;
  float minThinkSeconds = 0.4f;
  float maxThinkSeconds = 2.5f;
  float rotateChance = 0.4f;  // of a turn; such a turn taps 1 to maxRotateTaps times
  int maxRotateTaps = 3;
  float countdownChance = 0.125f;  // of a turn: do nothing and let the countdown drop
  float groundFraction = 0.45f;    // drops land within daiPosX ± this × daiWidth
  float spreadFraction = 0.2f;     // and within ± this × daiWidth of the tower's top
  // Trying drops before choosing; no positions: aim at the tower's top as above.
  DropSearchSettings search;
  float mistakeChance = 0.0f;  // of a turn that would search: aim at the top instead
  float aimError = 0.0f;       // metres: a chosen drop lands up to this far to either side
};

// What the player means to do with one hanging animal.
struct TurnPlan {
  float thinkSeconds = 0.0f;
  int rotateTaps = 0;
  float targetX = 0.0f;  // world x
  bool waitForCountdown = false;
};

// Draws the plan of one turn from the player's generator; `towerTopX` is the x of the
// highest placed animal (daiPosX on an empty ground).
TurnPlan PlanTurn(engine::Random& random, const AutoPlayerSettings& settings, float daiPosX, float daiWidth,
                  float towerTopX);
// The x of the highest placed animal, or the ground's x when none is placed.
float TowerTopX(const match::AnimalGenerator& generator);

// What it has done so far, for logs and checks.
struct AutoPlayerStats {
  int turns = 0;           // own turns it planned
  int releases = 0;        // pointer releases over the stage meant as drops
  int rotateTaps = 0;      // taps on the rotate control that reached it
  int countdownTurns = 0;  // turns left to the countdown
  int retries = 0;         // releases that sent no drop and were tried again
  int searchedTurns = 0;   // turns whose drop was chosen by trying candidates
  int mistakes = 0;        // turns that would have searched and aimed blindly instead
  int trials = 0;          // trial drops played on copies of the pile
};

class AutoPlayer final : public engine::SingletonComponent<AutoPlayer> {
 public:
  static constexpr std::string_view kInstanceObjectName = "AutoPlayer";

  // Replaces the settings and reseeds; the turn under way, if any, is planned again.
  void Configure(const AutoPlayerSettings& settings);
  // From now on each match is played at the level of the opponent's rating band
  // (LevelForRating), chosen at the first own turn once the opponent's profile is in.
  void FollowOpponentRating(uint64_t seed);
  // The level the current or last match is played at; 0 when the settings were given as such.
  int level() const { return level_; }
  const AutoPlayerSettings& settings() const { return settings_; }
  const AutoPlayerStats& stats() const { return stats_; }
  // The plan for the animal hanging now; nullptr between its own turns.
  const TurnPlan* currentPlan() const { return step_ == Step::Idle ? nullptr : &plan_; }

  void Update() override;

  // Seconds of a rotate tap's turn (the control animates it); the next tap waits for it.
  static constexpr float kTapSettleSeconds = 0.25f;
  // A release that sent no drop is tried again this much later, at most kMaxRetries times.
  static constexpr float kDropCheckSeconds = 0.5f;
  static constexpr int kMaxRetries = 3;

 private:
  enum class Step { Idle, Think, TapDown, TapUp, TapSettle, DragDown, DragMove, DragUp, AwaitDrop, Done };

  // Fresh state for a new scene or a new hanging animal.
  void Reset();
  bool OwnTurnReady(const match::AnimalGenerator& g) const;
  // Starts the search of this turn, or leaves the blind plan (countdown, mistake, no search).
  void BeginSearch(const match::AnimalGenerator& g);
  // Runs this frame's share of the trials; true once the plan holds the chosen drop.
  bool Search();
  void Advance(match::AnimalGenerator& g, float dt);
  // The pointer: the mouse on desktops, touch 0 on phones and tablets.
  void PointerDown(engine::Vec2 screen);
  void PointerMove(engine::Vec2 screen);
  void PointerUp(engine::Vec2 screen);
  bool touchDevice() const;
  // A screen point above world x where no interface element takes the pointer.
  engine::Vec2 StagePoint(const match::AnimalGenerator& g, float worldX) const;
  // The centre of the rotate control in use; false when it is not on screen.
  bool RotateControlPoint(const match::AnimalGenerator& g, engine::Vec2& out) const;

  // Picks this match's level by the opponent's rating, once per match controller.
  void FollowRatingFor(const match::AnimalGenerator& g);

  AutoPlayerSettings settings_;
  engine::Random random_{settings_.seed};
  bool followRating_ = false;
  int level_ = 0;
  engine::ObjectRef levelChosenFor_;
  AutoPlayerStats stats_;

  // The scene and hanging animal the current plan belongs to.
  engine::ObjectRef generatorObject_;
  engine::ObjectRef plannedAnimal_;
  TurnPlan plan_;
  Step step_ = Step::Idle;
  float stepTime_ = 0.0f;
  int tapsDone_ = 0;
  int dragFrames_ = 0;
  int dragFrame_ = 0;
  int retries_ = 0;
  bool pointerHeld_ = false;
  engine::Vec2 pointer_;
  engine::Vec2 dragFrom_, dragTo_;
  std::unique_ptr<DropSandbox> sandbox_;
  std::unique_ptr<DropSearch> search_;
  int trialsPerFrame_ = 1;
};

}  // namespace zt::headless
