// How the automatic player chooses a drop by trying it: the settled pile is copied into a
// physics world of its own (shapes, poses, materials), each candidate drop is played there
// until the pile is at rest again or a time limit, and the safest candidate wins. The
// trials run a few per frame, so a search fits the frame budget of the one game thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/physics/physics_material2d.h"
#include "engine/physics/rigidbody2d.h"

namespace zt::engine {
class GameObject;
class Runtime;
}  // namespace zt::engine
namespace zt::match {
class AnimalGenerator;
}

namespace zt::headless {

// One collider as the live world has it, in its object's local space.
struct ColliderCopy {
  enum class Kind { Box, Polygon, Circle };
  Kind kind = Kind::Box;
  engine::Vec2 size;                            // box
  std::vector<std::vector<engine::Vec2>> pieces;  // polygon
  float radius = 0.0f;                          // circle
  engine::Vec2 offset;
  engine::PhysicsMaterial2D material;  // as resolved with its body
  float density = 1.0f;
};

// One object of the pile or the stage: its pose, its body and its colliders.
struct BodyCopy {
  engine::Vec2 position;
  float rotation = 0.0f;  // degrees
  engine::Vec2 scale{1.0f, 1.0f};
  int layer = 0;
  engine::RigidbodyType2D type = engine::RigidbodyType2D::Static;
  float gravityScale = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  std::optional<float> mass;  // set when the body does not compute its own
  engine::RigidbodyConstraints2D constraints = engine::RigidbodyConstraints2D::None;
  std::vector<ColliderCopy> colliders;
};

// What a trial starts from: the stage, the placed animals at rest and the hanging one.
struct PileSnapshot {
  std::vector<BodyCopy> stage;    // static colliders animals can rest on
  std::vector<BodyCopy> animals;  // placed animals, dynamic
  BodyCopy hanging;               // the animal to drop; its pose is the candidate's
  float hangY = 0.0f;             // the height it drops from
  float fallY = -6.0f;            // an animal below this is off the platform for good
  float groundTopY = 0.0f;        // the top of the highest ground, for heights
  std::vector<std::pair<int, int>> separatedLayers;  // layer pairs that do not collide
};

// Copies the pile of the match on `live`: every enabled solid collider that is not on a
// dynamic body (the stage), every placed animal, and the hanging animal of this client.
// Empty when this client has no hanging animal.
std::optional<PileSnapshot> CapturePile(engine::Runtime& live, const match::AnimalGenerator& generator);
// The copy of one object with its own colliders and body; exposed for fixtures.
BodyCopy CopyBody(const engine::GameObject& object);

struct TrialLimits {
  float maxSeconds = 4.0f;  // of physics time; a pile still moving then is a risk
};

// What became of one trial drop.
struct TrialOutcome {
  bool fell = false;     // some animal went off the platform
  bool settled = false;  // every animal at rest before the limit
  float seconds = 0.0f;
  float pileShift = 0.0f;  // largest move of an animal placed before, metres (turns count too)
  engine::Vec2 rest;       // where the dropped animal ended
  float restRotation = 0.0f;
};

// A world of its own for trials, kept across them so that each costs only its bodies.
class DropSandbox {
 public:
  DropSandbox();
  ~DropSandbox();
  DropSandbox(const DropSandbox&) = delete;
  DropSandbox& operator=(const DropSandbox&) = delete;

  // Drops the snapshot's hanging animal at (x, hangY) turned to `rotation` degrees (lifted
  // out of an overlap as a drop is) and steps the copy at the match's fixed step. With
  // `frozenPile` the placed animals hold still: only where the drop lands is tried.
  TrialOutcome Run(const PileSnapshot& pile, float x, float rotation, const TrialLimits& limits = {},
                   bool frozenPile = false);
  int trialsRun() const { return trials_; }

 private:
  std::unique_ptr<engine::Runtime> world_;
  int trials_ = 0;
};

struct DropCandidate {
  float x = 0.0f;      // world x of the drop
  int rotateTaps = 0;  // 45° clockwise turns before it
};

struct DropSearchSettings {
  int positions = 0;    // candidate x across the drop range; 0: no search
  int rotations = 1;    // 1 to 8 orientations, 45° apart
  int verify = 1;       // the safest this many on the held pile are tried on the live copy
  bool robust = false;  // and each also 0.1 m to either side
  TrialLimits limits;
};

// The risk of one outcome: 0 for a drop that leaves everything where it was, low on the
// ground, more the more the pile moves and the higher it rests; a fall outweighs all else.
float DropRisk(const TrialOutcome& outcome, const PileSnapshot& pile, float x);
inline constexpr float kFallRisk = 1000.0f;

// Candidates on a grid of `positions` over [minX, maxX] (multiples of 0.1 m, as a mouse
// drop rounds) times the settings' orientations.
std::vector<DropCandidate> CandidateGrid(const DropSearchSettings& settings, float minX, float maxX);

// One search over a snapshot, a few trials a call: every candidate is first dropped on the
// pile held still, then the safest of them on a pile that moves.
class DropSearch {
 public:
  DropSearch(PileSnapshot pile, std::vector<DropCandidate> candidates, const DropSearchSettings& settings);

  // Runs up to `maxTrials` trials in `sandbox`; true once every planned trial ran.
  bool Step(DropSandbox& sandbox, int maxTrials);
  bool done() const;
  size_t plannedTrials() const;

  // The safest candidate tried so far, by the moving pile where it was tried there (a
  // neighbour's risk counting half), else by the held one; the first of equals.
  std::optional<DropCandidate> Best() const;
  const std::vector<DropCandidate>& candidates() const { return candidates_; }

  static constexpr float kNeighbourStep = 0.1f;

 private:
  struct Verified {
    size_t candidate;
    std::vector<float> risks;  // own first, then the neighbours
  };
  struct Job {
    size_t verified;
    float dx;
  };
  float Trial(DropSandbox& sandbox, const DropCandidate& c, float dx, bool frozen) const;
  void PlanVerification();

  PileSnapshot pile_;
  std::vector<DropCandidate> candidates_;
  DropSearchSettings settings_;
  std::vector<float> screenRisks_;
  std::vector<Verified> verified_;
  std::vector<Job> jobs_;
  size_t nextJob_ = 0;
};

}  // namespace zt::headless
