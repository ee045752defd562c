#include "headless/auto_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/services.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/interface_raycast.h"
#include "headless/bot_level.h"
#include "match/animal_generator.h"
#include "match/press_hold_trigger.h"

namespace zt::headless {

namespace {

// A hold control turns 360° in 3.5 s: held this long it turns about as far as one tap.
constexpr float kHoldSecondsPerTap = 3.5f / 8.0f;
// A drag takes this many frames from where the animal hangs to the target.
constexpr int kMinDragFrames = 6;
constexpr int kMaxDragFrames = 18;
// Heights, as fractions of the screen, tried in turn when the interface covers the pointer.
constexpr std::array<float, 8> kStageHeights = {0.5f, 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f, 0.1f};
// The frame rate the trials of a search are shared out by.
constexpr float kAssumedFrameSeconds = 1.0f / 60.0f;

// True with probability p; 0 and 1 are never and always.
bool Chance(engine::Random& random, float p) { return p >= 1.0f || (p > 0.0f && random.Value() < p); }

}  // namespace

TurnPlan PlanTurn(engine::Random& random, const AutoPlayerSettings& s, float daiPosX, float daiWidth,
                  float towerTopX) {
  TurnPlan plan;
  plan.thinkSeconds = random.Range(s.minThinkSeconds, std::max(s.minThinkSeconds, s.maxThinkSeconds));
  plan.waitForCountdown = Chance(random, s.countdownChance);
  if (Chance(random, s.rotateChance)) plan.rotateTaps = random.Range(1, std::max(1, s.maxRotateTaps) + 1);
  // Aimed like a player: at the top of the tower, mostly close, now and then wide.
  const float half = s.groundFraction * daiWidth;
  const float aim = (random.Value() + random.Value()) - 1.0f;
  plan.targetX = engine::Clamp(towerTopX + aim * s.spreadFraction * daiWidth, daiPosX - half, daiPosX + half);
  return plan;
}

float TowerTopX(const match::AnimalGenerator& g) {
  float x = g.daiPosX();
  float top = 0.0f;
  bool any = false;
  for (const engine::ObjectRef& ref : g.createdAnimals)
    if (auto go = ref.lock(); go && !go->destroyed()) {
      const engine::Vec2 p = go->transform().position();
      if (any && p.y <= top) continue;
      x = p.x;
      top = p.y;
      any = true;
    }
  return x;
}

void AutoPlayer::Configure(const AutoPlayerSettings& settings) {
  settings_ = settings;
  random_.Seed(settings.seed);
  followRating_ = false;
  level_ = 0;
  Reset();
}

void AutoPlayer::FollowOpponentRating(uint64_t seed) {
  Configure(SettingsForLevel(kDefaultBotLevel, seed));
  followRating_ = true;
  level_ = kDefaultBotLevel;
  levelChosenFor_.reset();
}

void AutoPlayer::FollowRatingFor(const match::AnimalGenerator& g) {
  if (!followRating_ || levelChosenFor_.lock().get() == &g.gameObject()) return;
  levelChosenFor_ = g.gameObject().weak();
  const int rating = g.profile().playerOpponent.rate;
  level_ = LevelForRating(rating);
  // The generator runs on: only how carefully it plays changes.
  settings_ = SettingsForLevel(level_, settings_.seed);
  runtime().log().Info("AutoPlayer: level " + std::to_string(level_) + " for an opponent rated " + std::to_string(rating));
}

void AutoPlayer::Reset() {
  plannedAnimal_.reset();
  search_.reset();
  plan_ = {};
  step_ = Step::Idle;
  stepTime_ = 0.0f;
  tapsDone_ = 0;
  retries_ = 0;
}

bool AutoPlayer::touchDevice() const {
  // The match controller reads touches on phones and tablets and the mouse elsewhere.
  return core::DeviceOf(runtime()).platform != platform::PlatformKind::Other;
}

void AutoPlayer::PointerDown(engine::Vec2 screen) {
  engine::Input& in = runtime().input();
  if (touchDevice()) in.SetTouches({{0, screen, engine::TouchPhase::Began}});
  else in.PressMouse(screen);
  pointer_ = screen;
  pointerHeld_ = true;
}

void AutoPlayer::PointerMove(engine::Vec2 screen) {
  engine::Input& in = runtime().input();
  if (touchDevice()) in.SetTouches({{0, screen, engine::TouchPhase::Moved}});
  else in.MoveMouse(screen);
  pointer_ = screen;
}

void AutoPlayer::PointerUp(engine::Vec2 screen) {
  engine::Runtime& rt = runtime();
  if (touchDevice()) rt.input().SetTouches({{0, screen, engine::TouchPhase::Ended}});
  else rt.input().ReleaseMouse(screen);
  pointer_ = screen;
  pointerHeld_ = false;
  // As the front end does: a release over a button is that button's click.
  engine::ClickInterfaceAt(rt, screen);
}

bool AutoPlayer::OwnTurnReady(const match::AnimalGenerator& g) const {
  return g.isGameStarted && !g.isGameEnded && g.myTurn() && g.OwnTopAnimal() && g.enableDropAnimal &&
         !g.creatingAnimal && !g.changeButtonPressedActionNow && g.positionChecked && g.isAnimalIsStopped();
}

engine::Vec2 AutoPlayer::StagePoint(const match::AnimalGenerator& g, float worldX) const {
  engine::Runtime& rt = runtime();
  const engine::Camera* camera = engine::Camera::Main(rt);
  const engine::Vec2 screen = rt.screenSize();
  const engine::GameObject* top = g.OwnTopAnimal();
  const float worldY = top ? top->transform().position().y : 0.0f;
  // Without a camera the controller takes screen x as world x.
  const engine::Vec2 first = camera ? camera->WorldToScreenPoint({worldX, worldY}) : engine::Vec2{worldX, screen.y * 0.5f};
  auto free = [&](engine::Vec2 p) { return p.y >= 0.0f && p.y <= screen.y && !engine::IsPointerOverInterface(rt, p); };
  if (free(first)) return first;
  for (float h : kStageHeights)
    if (engine::Vec2 p{first.x, screen.y * h}; free(p)) return p;
  return first;
}

bool AutoPlayer::RotateControlPoint(const match::AnimalGenerator& g, engine::Vec2& out) const {
  auto control = g.rotateButton.lock();
  if (!control || !control->activeInHierarchy()) return false;
  const auto* graphic = control->GetComponent<engine::Graphic>();
  const auto rect = graphic ? graphic->screenRect() : std::nullopt;
  if (!rect) return false;
  out = rect->center;
  // Only a control the player can see and reach: on screen, its picture the topmost there.
  const engine::Vec2 screen = runtime().screenSize();
  if (out.x < 0.0f || out.y < 0.0f || out.x > screen.x || out.y > screen.y) return false;
  return engine::RaycastInterface(runtime(), out) == graphic;
}

void AutoPlayer::BeginSearch(const match::AnimalGenerator& g) {
  if (settings_.search.positions <= 0 || plan_.waitForCountdown) return;
  if (Chance(random_, settings_.mistakeChance)) {
    ++stats_.mistakes;
    return;
  }
  std::optional<PileSnapshot> pile = CapturePile(runtime(), g);
  if (!pile) return;
  const float half = settings_.groundFraction * g.daiWidth();
  std::vector<DropCandidate> candidates = CandidateGrid(settings_.search, g.daiPosX() - half, g.daiPosX() + half);
  if (candidates.empty()) return;
  // The trials share out over the thinking time, so no frame carries the whole search.
  const float frames = std::max(1.0f, plan_.thinkSeconds / kAssumedFrameSeconds);
  search_ = std::make_unique<DropSearch>(std::move(*pile), std::move(candidates), settings_.search);
  trialsPerFrame_ = std::max(1, static_cast<int>(std::ceil(static_cast<float>(search_->plannedTrials()) / frames)));
  if (!sandbox_) sandbox_ = std::make_unique<DropSandbox>();
}

bool AutoPlayer::Search() {
  if (!search_) return true;
  const int before = sandbox_->trialsRun();
  const bool done = search_->Step(*sandbox_, trialsPerFrame_);
  stats_.trials += sandbox_->trialsRun() - before;
  if (!done) return false;
  if (const std::optional<DropCandidate> best = search_->Best()) {
    const float error = settings_.aimError > 0.0f ? random_.Range(-settings_.aimError, settings_.aimError) : 0.0f;
    // The mouse drops at the tenth below the pointer: aim between tenths to land on one.
    const float tenth = touchDevice() ? 0.0f : 0.05f;
    plan_.targetX = best->x + error + tenth;
    plan_.rotateTaps = best->rotateTaps;
    ++stats_.searchedTurns;
  }
  search_.reset();
  return true;
}

void AutoPlayer::Update() {
  engine::Runtime& rt = runtime();
  engine::GameObject* go = rt.Find(match::AnimalGenerator::kObjectName);
  match::AnimalGenerator* g = go ? go->GetComponent<match::AnimalGenerator>() : nullptr;
  if (!g || generatorObject_.lock().get() != go) {
    // A new scene: whatever was planned belonged to the old match.
    Reset();
    pointerHeld_ = false;
    generatorObject_ = go ? go->weak() : engine::ObjectRef{};
    if (!g) return;
  }
  engine::GameObject* top = g->OwnTopAnimal();
  if (!top || g->isGameEnded || !g->myTurn()) {
    // The turn is over (the match ended under the finger): lift it, as a player would.
    if (pointerHeld_) PointerUp(pointer_);
    Reset();
    return;
  }
  if (plannedAnimal_.lock().get() != top) {
    if (!OwnTurnReady(*g)) return;
    FollowRatingFor(*g);
    Reset();
    plannedAnimal_ = top->weak();
    plan_ = PlanTurn(random_, settings_, g->daiPosX(), g->daiWidth(), TowerTopX(*g));
    ++stats_.turns;
    if (plan_.waitForCountdown) ++stats_.countdownTurns;
    BeginSearch(*g);
    step_ = Step::Think;
  }
  Advance(*g, rt.time().deltaTime);
}

void AutoPlayer::Advance(match::AnimalGenerator& g, float dt) {
  stepTime_ += dt;
  auto next = [this](Step s) {
    step_ = s;
    stepTime_ = 0.0f;
  };
  auto afterTaps = [&] { next(tapsDone_ < plan_.rotateTaps ? Step::TapDown : Step::DragDown); };
  switch (step_) {
    case Step::Idle:
    case Step::Done:
      return;
    case Step::Think:
      if (!Search() || plan_.waitForCountdown || stepTime_ < plan_.thinkSeconds) return;
      afterTaps();
      return;
    case Step::TapDown: {
      engine::Vec2 p;
      if (!RotateControlPoint(g, p)) {
        runtime().log().Debug("AutoPlayer: the rotate control is out of reach; no turning this time");
        next(Step::DragDown);
        return;
      }
      PointerDown(p);
      next(Step::TapUp);
      return;
    }
    case Step::TapUp: {
      auto control = g.rotateButton.lock();
      const bool hold = control && control->GetComponent<match::PressHoldTrigger>();
      if (hold && stepTime_ < kHoldSecondsPerTap) return;
      PointerUp(pointer_);
      ++tapsDone_;
      ++stats_.rotateTaps;
      next(Step::TapSettle);
      return;
    }
    case Step::TapSettle:
      if (stepTime_ >= kTapSettleSeconds) afterTaps();
      return;
    case Step::DragDown: {
      const engine::GameObject* top = g.OwnTopAnimal();
      dragFrom_ = StagePoint(g, top ? top->transform().position().x : g.daiPosX());
      dragFrames_ = random_.Range(kMinDragFrames, kMaxDragFrames + 1);
      dragFrame_ = 0;
      PointerDown(dragFrom_);
      next(Step::DragMove);
      return;
    }
    case Step::DragMove:
      // The camera may follow the tower meanwhile: aim at the world x, not a fixed pixel.
      dragTo_ = StagePoint(g, plan_.targetX);
      ++dragFrame_;
      PointerMove(engine::Lerp(dragFrom_, dragTo_, static_cast<float>(dragFrame_) / static_cast<float>(dragFrames_)));
      if (dragFrame_ >= dragFrames_) next(Step::DragUp);
      return;
    case Step::DragUp:
      dragTo_ = StagePoint(g, plan_.targetX);
      // Hold on while the drop is not open yet (the pile still moves): letting go would waste it.
      if (!g.enableDropAnimal || g.creatingAnimal || !g.isAnimalIsStopped()) {
        PointerMove(dragTo_);
        return;
      }
      PointerUp(dragTo_);
      ++stats_.releases;
      next(Step::AwaitDrop);
      return;
    case Step::AwaitDrop:
      if (g.creatingAnimal) {
        next(Step::Done);
      } else if (stepTime_ >= kDropCheckSeconds) {
        if (retries_ >= kMaxRetries) {
          runtime().log().Info("AutoPlayer: the drop did not go through; the countdown will drop it");
          next(Step::Done);
          return;
        }
        ++retries_;
        ++stats_.retries;
        next(Step::DragDown);
      }
      return;
  }
}

}  // namespace zt::headless
