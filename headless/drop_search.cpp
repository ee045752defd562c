/*
 * Turns live game objects into plain value copies, rebuilds those copies in a private engine
 * runtime for each trial, and boils each played-out drop down to one risk number. CapturePile must
 * run while the hanging animal still exists; after that the search needs only the snapshot and no
 * live object. DropSearch takes its candidates through two stages: a screening of all of them on a
 * static pile, then jobs for the lowest risks on a dynamic one. Both stages go through
 * DropSandbox::Run and DropRisk, so their numbers share one scale. The sandbox is passed in by the
 * caller and reloads its scene at each trial, so no bodies carry over.
 */
#include "headless/drop_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/game_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/runtime.h"
#include "match/animal_generator.h"

namespace zt::headless {

namespace {

using engine::Vec2;

// The match's fixed physics step.
constexpr float kStep = 0.02f;
// A drop lifts the hanging animal out of an overlap by this much, at most this often.
constexpr float kLiftStep = 0.01f;
constexpr int kMaxLifts = 20;
// A turn of the pile counts as a move of this many metres per radian.
constexpr float kTurnLever = 0.5f;
constexpr const char* kTrialScene = "DropTrial";
// A trial ends once every body has moved slower than the physics' sleep limits for this many
// steps: the match waits for them to sleep (0.5 s more), by then nothing happens any more.
constexpr int kQuietSteps = 10;
// Both limits must hold for every tracked body in the same step; a body spinning in place is not
// quiet.
constexpr float kQuietSpeed = 0.01f;
constexpr float kQuietTurnRate = 2.0f;  // degrees per second

// The concrete shape is found by dynamic_cast. A collider of another type yields an empty result,
// and CopyBody then leaves it out of the copy.
std::optional<ColliderCopy> CopyCollider(const engine::Collider2D& c) {
  ColliderCopy out;
  if (const auto* box = dynamic_cast<const engine::BoxCollider2D*>(&c)) {
    out.kind = ColliderCopy::Kind::Box;
    out.size = box->size();
  } else if (const auto* poly = dynamic_cast<const engine::PolygonCollider2D*>(&c)) {
    out.kind = ColliderCopy::Kind::Polygon;
    out.pieces = poly->pieces();
  } else if (const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(&c)) {
    out.kind = ColliderCopy::Kind::Circle;
    out.radius = circle->radius();
  } else {
    return std::nullopt;
  }
  out.offset = c.offset();
  out.material = c.material();
  out.density = c.density();
  return out;
}

// Local points of a collider's outline (a circle by its bounding box), for heights.
std::vector<Vec2> OutlinePoints(const ColliderCopy& c) {
  std::vector<Vec2> out;
  // Takes half extents, so a box passes half its size while a circle passes its radius. The offset
  // is added here, before ToWorld scales and turns the point.
  auto box = [&](Vec2 half) {
    for (Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}})
      out.push_back(c.offset + Vec2{corner.x * half.x, corner.y * half.y});
  };
  switch (c.kind) {
    case ColliderCopy::Kind::Box: box(c.size * 0.5f); break;
    case ColliderCopy::Kind::Circle: box({c.radius, c.radius}); break;
    case ColliderCopy::Kind::Polygon:
      for (const auto& piece : c.pieces)
        for (Vec2 p : piece) out.push_back(c.offset + p);
      break;
  }
  return out;
}

// Scale comes first, then rotation, then position. Turning before scaling would skew a body whose
// x and y scales differ.
Vec2 ToWorld(const BodyCopy& b, Vec2 local) {
  return b.position + Vec2::Rotate(Vec2::Scale(local, b.scale), b.rotation);
}

// Lowest and highest world y of a body's colliders.
std::pair<float, float> VerticalExtent(const BodyCopy& b) {
  // A body without colliders returns +infinity and -infinity, which leave a caller's running
  // minimum and maximum unchanged.
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  for (const ColliderCopy& c : b.colliders)
    for (Vec2 p : OutlinePoints(c)) {
      const float y = ToWorld(b, p).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  return {lo, hi};
}

// Creates the object with no parent, which is why the world scale from CopyBody can be set as its
// local scale. Each copy gets a rigidbody, the stage included; its type decides whether it can
// move.
engine::GameObject& Build(engine::Runtime& rt, const BodyCopy& b) {
  engine::GameObject& go = rt.CreateObject("copy");
  go.SetLayer(b.layer);
  go.transform().SetPosition(b.position);
  go.transform().SetRotation(b.rotation);
  go.transform().SetLocalScale(b.scale);
  auto* body = go.AddComponent<engine::Rigidbody2D>(b.type);
  body->SetGravityScale(b.gravityScale);
  body->SetDrag(b.drag);
  body->SetAngularDrag(b.angularDrag);
  // Without a stored mass the body goes on computing its own, as the source body did.
  if (b.mass) body->SetMass(*b.mass);
  body->SetConstraints(b.constraints);
  for (const ColliderCopy& c : b.colliders) {
    engine::Collider2D* collider = nullptr;
    switch (c.kind) {
      case ColliderCopy::Kind::Box: collider = go.AddComponent<engine::BoxCollider2D>(c.size); break;
      case ColliderCopy::Kind::Circle: collider = go.AddComponent<engine::CircleCollider2D>(c.radius); break;
      case ColliderCopy::Kind::Polygon: {
        auto* poly = go.AddComponent<engine::PolygonCollider2D>();
        poly->SetPieces(c.pieces);
        collider = poly;
        break;
      }
    }
    collider->SetOffset(c.offset);
    collider->SetSharedMaterial(c.material);
    collider->SetDensity(c.density);
  }
  return go;
}

// The shorter way round, 0 to 180 degrees: 350 and 10 differ by 340, which becomes 20. Without
// this an animal that barely turned across 0 would count as nearly a full turn.
float AngleBetween(float a, float b) {
  float d = std::fmod(std::abs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

// Pose and scale are world values, so a child object can be rebuilt without its parents. An object
// with no rigidbody keeps the defaults of BodyCopy and is therefore static.
BodyCopy CopyBody(const engine::GameObject& object) {
  BodyCopy out;
  out.position = object.transform().position();
  out.rotation = object.transform().rotation();
  out.scale = object.transform().lossyScale();
  out.layer = object.layer();
  if (const auto* body = object.GetComponent<engine::Rigidbody2D>()) {
    out.type = body->bodyType();
    out.gravityScale = body->gravityScale();
    out.drag = body->drag();
    out.angularDrag = body->angularDrag();
    if (!body->useAutoMass()) out.mass = body->mass();
    out.constraints = body->constraints();
  }
  for (const engine::Collider2D* c : object.GetComponents<engine::Collider2D>())
    if (!c->isTrigger())
      if (auto copy = CopyCollider(*c)) out.colliders.push_back(std::move(*copy));
  return out;
}

std::optional<PileSnapshot> CapturePile(engine::Runtime& live, const match::AnimalGenerator& g) {
  const engine::GameObject* top = g.OwnTopAnimal();
  if (!top) return std::nullopt;
  PileSnapshot pile;
  std::set<const engine::GameObject*> animals;
  for (const engine::ObjectRef& ref : g.createdAnimals)
    if (auto go = ref.lock(); go && !go->destroyed()) {
      // Remembered by address so that the stage scan below does not take a placed animal for
      // ground.
      animals.insert(go.get());
      BodyCopy copy = CopyBody(*go);
      // The live body's type is overridden, so the copied pile can move in a trial whatever type
      // it has here.
      copy.type = engine::RigidbodyType2D::Dynamic;
      pile.animals.push_back(std::move(copy));
    }

  // The stage: solid colliders that do not move by themselves.
  std::set<const engine::GameObject*> stageObjects;
  // The set keeps an object with several solid colliders from entering the stage twice. A collider
  // with no rigidbody counts as stage, as does one on a static or kinematic body.
  live.ForEachObject([&](engine::GameObject& go) {
    if (!go.activeInHierarchy() || go.destroyed() || animals.count(&go) || &go == top) return;
    for (const engine::Collider2D* c : go.GetComponents<engine::Collider2D>()) {
      if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
      const engine::Rigidbody2D* body = c->attachedRigidbody();
      if (body && body->bodyType() == engine::RigidbodyType2D::Dynamic) continue;
      stageObjects.insert(&go);
    }
  });
  // Starts at +infinity so that the first stage object sets it. The fall line is the higher of
  // this and -6: ground whose bottom is at -4 gives -4, ground reaching down to -8 gives -6.
  float lowest = std::numeric_limits<float>::infinity();
  pile.groundTopY = -std::numeric_limits<float>::infinity();
  for (const engine::GameObject* go : stageObjects) {
    BodyCopy copy = CopyBody(*go);
    copy.type = engine::RigidbodyType2D::Static;
    const auto [lo, hi] = VerticalExtent(copy);
    lowest = std::min(lowest, lo);
    pile.groundTopY = std::max(pile.groundTopY, hi);
    pile.stage.push_back(std::move(copy));
  }
  if (pile.stage.empty()) pile.groundTopY = 0.0f;
  // Off the platform: below the bottom of the lowest ground, or where the match calls a fall.
  pile.fallY = std::max(-6.0f, std::isfinite(lowest) ? lowest : -6.0f);

  // The hanging animal drops as the placed copy of its template: solid, falling, dynamic.
  pile.hanging = CopyBody(*top);
  pile.hanging.type = engine::RigidbodyType2D::Dynamic;
  pile.hanging.gravityScale = 1.0f;
  pile.hangY = pile.hanging.position.y;

  // Only layers in use are compared. The a <= b test stores each pair once and includes a layer
  // against itself: layers 0 and 8 check (0,0), (0,8) and (8,8).
  std::set<int> layers;
  for (const auto* list : {&pile.stage, &pile.animals})
    for (const BodyCopy& b : *list) layers.insert(b.layer);
  layers.insert(pile.hanging.layer);
  for (int a : layers)
    for (int b : layers)
      if (a <= b && !live.physics().GetLayerCollision(a, b)) pile.separatedLayers.emplace_back(a, b);
  return pile;
}

DropSandbox::DropSandbox() {
  engine::RuntimeOptions o;
  o.name = "drop-search";
  world_ = std::make_unique<engine::Runtime>(o);
  world_->log().SetSink({});
  // The scene's setup does nothing, so loading it leaves an empty world for Run to fill.
  world_->RegisterScene(kTrialScene, [](engine::Runtime&) {});
}

// Defined here because the header only forward-declares engine::Runtime, and destroying the
// unique_ptr needs the complete type.
DropSandbox::~DropSandbox() = default;

// The order matters: layer rules, stage and pile come first, then the pile is put to sleep, and
// only then is the dropped animal built. Built earlier, it would already fall during the settling
// step.
TrialOutcome DropSandbox::Run(const PileSnapshot& pile, float x, float rotation, const TrialLimits& limits,
                              bool frozenPile) {
  ++trials_;
  engine::Runtime& rt = *world_;
  // A fresh scene: the last trial's bodies leave the world.
  rt.LoadSceneNow(kTrialScene);
  engine::PhysicsWorld& physics = rt.physics();
  // Every pair is switched on before this snapshot's separated pairs are switched off, so the
  // rules of a snapshot run earlier in the same sandbox do not linger.
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b) physics.SetLayerCollision(a, b, true);
  for (auto [a, b] : pile.separatedLayers) physics.SetLayerCollision(a, b, false);

  for (const BodyCopy& b : pile.stage) Build(rt, b);
  std::vector<engine::Rigidbody2D*> bodies;
  std::vector<std::pair<Vec2, float>> start;
  for (const BodyCopy& b : pile.animals) {
    // Frozen animals enter neither `bodies` nor `start`, so pileShift stays 0 and only the dropped
    // animal is watched for falling and coming to rest.
    if (frozenPile) {
      BodyCopy still = b;
      still.type = engine::RigidbodyType2D::Static;
      Build(rt, still);
      continue;
    }
    bodies.push_back(Build(rt, b).GetComponent<engine::Rigidbody2D>());
    // The pose is taken from the snapshot, before the settling step, so any movement in that step
    // counts towards pileShift too.
    start.emplace_back(b.position, b.rotation);
  }
  // The live pile rests asleep with its contacts in place; one step makes the contacts, then
  // the pile sleeps as it does there, and only what the drop touches wakes.
  if (!bodies.empty()) {
    physics.Step(kStep);
    for (engine::Rigidbody2D* body : bodies) body->Sleep();
  }

  BodyCopy dropped = pile.hanging;
  dropped.position = {x, pile.hangY};
  dropped.rotation = rotation;
  engine::GameObject& go = Build(rt, dropped);
  auto* droppedBody = go.GetComponent<engine::Rigidbody2D>();
  // Lifts by at most 20 x 0.01 = 0.2 m. If an overlap remains after that, the trial still runs
  // from the height reached.
  for (int lift = 0; lift < kMaxLifts; ++lift) {
    bool overlaps = false;
    for (engine::Collider2D* c : go.GetComponents<engine::Collider2D>())
      if (!physics.OverlapCollider(*c).empty()) overlaps = true;
    if (!overlaps) break;
    go.transform().SetPosition(go.transform().position() + Vec2{0.0f, kLiftStep});
  }
  // Appended last so that bodies[i] and start[i] stay the same animal for the placed ones; the
  // shift loop below relies on this.
  bodies.push_back(droppedBody);

  TrialOutcome out;
  // Adding 0.5 rounds to the nearest step, so 4 s / 0.02 gives 200 even if the float division
  // lands just below it. At least one step runs, even with a limit of zero.
  const int maxSteps = std::max(1, static_cast<int>(limits.maxSeconds / kStep + 0.5f));
  int quiet = 0;
  for (int step = 0; step < maxSteps; ++step) {
    physics.Step(kStep);
    out.seconds += kStep;
    bool slow = true;
    for (engine::Rigidbody2D* body : bodies) {
      // The body's position is compared, not its lowest point. One fall ends the trial, with
      // `settled` left false.
      if (body->position().y < pile.fallY) out.fell = true;
      if (body->velocity().Length() >= kQuietSpeed || std::abs(body->angularVelocity()) >= kQuietTurnRate)
        slow = false;
    }
    if (out.fell) break;
    // The steps must be consecutive: one fast step starts the count again. Ten of them make 0.2 s
    // of rest.
    quiet = slow ? quiet + 1 : 0;
    if (quiet >= kQuietSteps) {
      out.settled = true;
      break;
    }
  }
  // Takes the worst single animal, not the sum. A move of 0.1 m with a turn of 20 degrees (0.349
  // rad) gives 0.1 + 0.175 = 0.275.
  for (size_t i = 0; i < start.size(); ++i) {
    const float moved = (bodies[i]->position() - start[i].first).Length();
    const float turned = AngleBetween(bodies[i]->rotation(), start[i].second) * engine::kDegToRad * kTurnLever;
    out.pileShift = std::max(out.pileShift, moved + turned);
  }
  out.rest = droppedBody->position();
  out.restRotation = droppedBody->rotation();
  return out;
}

// Shift, sideways travel and height are weighted and added. A pile shift of 0.1, a roll of 0.4 m
// and a rest 2 m above the ground give 0.4 + 0.2 + 0.6 = 1.2, or 4.2 if the pile had not settled.
float DropRisk(const TrialOutcome& o, const PileSnapshot& pile, float x) {
  if (o.fell) return kFallRisk;
  float risk = 4.0f * o.pileShift;
  // A drop that rolls or slides far from where it landed found no hold there.
  risk += 0.5f * std::abs(o.rest.x - x);
  // Every bit of height makes the next drops harder.
  risk += 0.3f * std::max(0.0f, o.rest.y - pile.groundTopY);
  if (!o.settled) risk += 3.0f;
  return risk;
}

std::vector<DropCandidate> CandidateGrid(const DropSearchSettings& s, float minX, float maxX) {
  std::vector<DropCandidate> out;
  if (s.positions <= 0) return out;
  const int rotations = std::clamp(s.rotations, 1, 8);
  // Whole tenths inside the range, so a mouse drop (rounded down to a tenth) lands there.
  const float lo = std::ceil(minX * 10.0f - 1e-3f) / 10.0f;
  // The 1e-3 slack keeps a bound that is already a whole tenth from being lost to float error. A
  // range of -1.23 to 1.27 narrows to -1.2 to 1.2, and five positions then give -1.2, -0.6, 0, 0.6
  // and 1.2.
  const float hi = std::floor(maxX * 10.0f + 1e-3f) / 10.0f;
  // Orientation is the outer loop, so among equal screening risks the candidate with fewer turns
  // comes first.
  for (int r = 0; r < rotations; ++r) {
    // NaN equals nothing, so the first position is kept in each orientation. Later ones that round
    // to the same tenth are skipped: a range 0.2 m wide holds at most three, however many are
    // asked for.
    float last = std::numeric_limits<float>::quiet_NaN();
    for (int p = 0; p < s.positions; ++p) {
      const float t = s.positions == 1 ? 0.5f : static_cast<float>(p) / static_cast<float>(s.positions - 1);
      const float x = std::round((lo + t * (hi - lo)) * 10.0f) / 10.0f;
      if (x == last) continue;
      last = x;
      out.push_back({x, r});
    }
  }
  return out;
}

DropSearch::DropSearch(PileSnapshot pile, std::vector<DropCandidate> candidates, const DropSearchSettings& settings)
    : pile_(std::move(pile)), candidates_(std::move(candidates)), settings_(settings) {
  screenRisks_.reserve(candidates_.size());
}

// The count is known before any trial runs. With 52 candidates, verify 4 and robust set it is 52 +
// 4 x 3 = 64; a negative verify counts as zero.
size_t DropSearch::plannedTrials() const {
  const size_t verified = std::min(candidates_.size(), static_cast<size_t>(std::max(0, settings_.verify)));
  return candidates_.size() + verified * (settings_.robust ? 3 : 1);
}

// Each tap subtracts 45 degrees from the hanging animal's captured rotation. The shifted x also
// goes to DropRisk, so sideways travel is measured from where this trial really dropped.
float DropSearch::Trial(DropSandbox& sandbox, const DropCandidate& c, float dx, bool frozen) const {
  const float rotation = pile_.hanging.rotation - 45.0f * static_cast<float>(c.rotateTaps);
  return DropRisk(sandbox.Run(pile_, c.x + dx, rotation, settings_.limits, frozen), pile_, c.x + dx);
}

// Needs a screening risk for every candidate, so Step calls it once, right after the last one. The
// stable sort keeps candidates of equal risk in their grid order.
void DropSearch::PlanVerification() {
  std::vector<size_t> order(candidates_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return screenRisks_[a] < screenRisks_[b]; });
  order.resize(std::min(order.size(), static_cast<size_t>(std::max(0, settings_.verify))));
  for (size_t i : order) {
    // Jobs refer to this entry by index, since a pointer would dangle when the vector grows.
    verified_.push_back({i, {}});
    // The candidate's own drop is queued ahead of its neighbours because Best reads the first risk
    // as the candidate's own.
    jobs_.push_back({verified_.size() - 1, 0.0f});
    if (!settings_.robust) continue;
    // The live pile is never the copy exactly: a drop a little to either side must hold too.
    jobs_.push_back({verified_.size() - 1, -kNeighbourStep});
    jobs_.push_back({verified_.size() - 1, kNeighbourStep});
  }
}

bool DropSearch::Step(DropSandbox& sandbox, int maxTrials) {
  for (int i = 0; i < maxTrials && !done(); ++i) {
    if (screenRisks_.size() < candidates_.size()) {
      // First every candidate against the pile held still: cheap, and it finds where each lands.
      screenRisks_.push_back(Trial(sandbox, candidates_[screenRisks_.size()], 0.0f, true));
      // Planned in the same pass as the last screening trial; otherwise done() would see an empty
      // job list and end the search without verification.
      if (screenRisks_.size() == candidates_.size()) PlanVerification();
      continue;
    }
    const Job& job = jobs_[nextJob_++];
    // The reference stays valid during the trial because no entries are added once planning is
    // over.
    Verified& v = verified_[job.verified];
    v.risks.push_back(Trial(sandbox, candidates_[v.candidate], job.dx, false));
  }
  return done();
}

// True from the start for an empty candidate list, for which Best returns nothing.
bool DropSearch::done() const { return screenRisks_.size() >= candidates_.size() && nextJob_ >= jobs_.size(); }

// Can be asked before the search is done. Once any candidate has run on the moving pile, only such
// candidates compete, even if an unverified one screened lower.
std::optional<DropCandidate> DropSearch::Best() const {
  std::optional<size_t> best;
  float bestRisk = 0.0f;
  auto consider = [&](size_t candidate, float risk) {
    if (!best || risk < bestRisk) {
      best = candidate;
      bestRisk = risk;
    }
  };
  for (const Verified& v : verified_) {
    if (v.risks.empty()) continue;
    float risk = v.risks.front();
    // A neighbour can raise the risk but not lower it. An own risk of 1 with neighbours at 0.6 and
    // 1000 gives max(1, 0.8, 500.5) = 500.5, so a spot right beside a fall loses to most others.
    for (size_t k = 1; k < v.risks.size(); ++k) risk = std::max(risk, 0.5f * (v.risks.front() + v.risks[k]));
    consider(v.candidate, risk);
  }
  if (!best)
    for (size_t i = 0; i < screenRisks_.size(); ++i) consider(i, screenRisks_[i]);
  if (!best) return std::nullopt;
  return candidates_[*best];
}

}  // namespace zt::headless
