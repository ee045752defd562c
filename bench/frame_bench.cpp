// Cost of one client frame while a pile of N placed animals settles, in a real match of the
// two-client harness: the dropper's whole frame (match logic, physics step, the motion
// snapshot every 0.6 s) beside a bare Box2D world holding the same bodies, stepped the same
// way, and the heap each placed animal costs. The stage is widened so that every N fits on it.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/box_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "match/animal_controller.h"
#include "match/animal_generator.h"
#include "match/animals/animal_templates.h"
#include "match/match_tags.h"
#include "tests/match/two_client_harness.h"

namespace zt::match {
namespace {

using Clock = std::chrono::steady_clock;
using testing::kFrame;

// Frames timed per run: about two seconds of settling, a few snapshots among them.
constexpr int kTimedFrames = 120;
constexpr float kFixedStep = 0.02f;
constexpr int kRowsPerColumn = 8;

size_t HeapInUse() { return mallinfo2().uordblks; }

// A Box2D world with the same bodies as the runtime's stage and pile, no engine around it.
class BareWorld {
 public:
  explicit BareWorld(engine::Runtime& rt) : world_(b2Vec2(0.0f, -9.81f)) {
    for (std::string_view tag : {tags::kDai, std::string_view("WaterGameOver")})
      for (engine::GameObject* go : rt.FindGameObjectsWithTag(tag)) Copy(*go, b2_staticBody);
    for (engine::GameObject* go : rt.FindGameObjectsWithTag(tags::kAnimal)) Copy(*go, b2_dynamicBody);
  }

  // One frame's fixed steps, counted as the runtime counts them.
  void Frame(float dt) {
    accumulator_ += dt;
    while (accumulator_ + 1e-6f >= kFixedStep) {
      accumulator_ -= kFixedStep;
      world_.Step(kFixedStep, 8, 3);
    }
    if (accumulator_ < 0.0f) accumulator_ = 0.0f;
  }
  int bodyCount() const { return world_.GetBodyCount(); }

 private:
  void Copy(engine::GameObject& go, b2BodyType type) {
    if (!go.activeInHierarchy()) return;
    const engine::Transform& t = go.transform();
    b2BodyDef def;
    def.type = type;
    def.position.Set(t.position().x, t.position().y);
    def.angle = t.rotation() * b2_pi / 180.0f;
    if (auto* rb = go.GetComponent<engine::Rigidbody2D>()) {
      def.linearVelocity.Set(rb->velocity().x, rb->velocity().y);
      def.angularVelocity = rb->angularVelocity() * b2_pi / 180.0f;
      def.linearDamping = rb->drag();
      def.angularDamping = rb->angularDrag();
    }
    b2Body* body = world_.CreateBody(&def);
    const engine::Vec2 scale = t.lossyScale();
    for (engine::Collider2D* c : go.GetComponents<engine::Collider2D>()) {
      if (!c->enabled()) continue;
      b2FixtureDef fixture;
      fixture.density = c->density();
      fixture.friction = c->material().friction;
      fixture.restitution = c->material().bounciness;
      fixture.isSensor = c->isTrigger();
      auto add = [&](const std::vector<engine::Vec2>& points) {
        std::vector<b2Vec2> v;
        for (engine::Vec2 p : points) v.emplace_back((p.x + c->offset().x) * scale.x, (p.y + c->offset().y) * scale.y);
        if (v.size() < 3 || v.size() > b2_maxPolygonVertices) return;
        b2PolygonShape shape;
        shape.Set(v.data(), static_cast<int32>(v.size()));
        fixture.shape = &shape;
        body->CreateFixture(&fixture);
      };
      if (auto* polygon = dynamic_cast<engine::PolygonCollider2D*>(c)) {
        for (const auto& piece : polygon->pieces()) add(piece);
      } else if (auto* box = dynamic_cast<engine::BoxCollider2D*>(c)) {
        const engine::Vec2 h = box->size() * 0.5f;
        add({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}});
      }
    }
  }

  b2World world_;
  float accumulator_ = 0.0f;
};

// A started match on the harness, its first mover's animal hanging.
struct Match {
  Match() {
    if (!harness.StartMatch()) return;
    dropper = harness.WaitForAnyTurn(30.0);
  }
  testing::TwoClientHarness harness;
  int dropper = -1;
};

// Widens the ground so `columns` columns of animals `pitch` apart stand on it.
void WidenGround(engine::Runtime& rt, int columns, float pitch) {
  for (engine::GameObject* ground : rt.FindGameObjectsWithTag(tags::kDai)) {
    auto* box = ground->GetComponent<engine::BoxCollider2D>();
    if (!box) continue;
    const float width = box->size().x * ground->transform().lossyScale().x;
    const float wanted = static_cast<float>(columns) * pitch + 4.0f;
    if (wanted <= width) continue;
    engine::Vec2 s = ground->transform().localScale();
    s.x *= wanted / width;
    ground->transform().SetLocalScale(s);
  }
}

// Places `count` animals as earlier turns would have left them (tag, layer, a live dynamic
// body, in placement order), in columns a little apart so that they fall and settle.
void PlacePile(engine::Runtime& rt, AnimalGenerator& gen, int count) {
  const AnimalCatalogue* catalogue = RegisteredAnimalCatalogue(rt);
  if (!catalogue || catalogue->entries().empty()) return;
  std::vector<const AnimalEntry*> animals;
  float pitch = 0.0f;
  for (const AnimalEntry& e : catalogue->entries()) {
    if (e.number < 0) continue;
    animals.push_back(&e);
    pitch = std::max(pitch, 2.0f * std::max(e.spriteExtents.x, e.spriteExtents.y) * e.scale + 0.1f);
  }
  const int columns = (count + kRowsPerColumn - 1) / kRowsPerColumn;
  WidenGround(rt, columns, pitch);
  const float left = -0.5f * static_cast<float>(columns - 1) * pitch;
  for (int k = 0; k < count; ++k) {
    const AnimalEntry& e = *animals[static_cast<size_t>(k) % animals.size()];
    const engine::Vec2 pos{left + static_cast<float>(k / kRowsPerColumn) * pitch,
                           1.0f + pitch * (0.5f + static_cast<float>(k % kRowsPerColumn))};
    engine::GameObject* go = rt.Instantiate(e.templateName, pos, e.rz);
    if (!go) continue;
    if (!go->GetComponent<AnimalController>()) go->AddComponent<AnimalController>();
    go->SetTag(std::string(tags::kAnimal));
    go->SetLayer(kAnimalLayer);
    auto* body = go->GetComponent<engine::Rigidbody2D>();
    body->SetSimulated(true);
    body->SetGravityScale(1.0f);
    body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    go->GetComponent<engine::Collider2D>()->SetEnabled(true);
    gen.createdAnimals.push_back(go->weak());
    gen.createdAnimalsOrder.push_back(gen.score++);
    gen.createdAnimalsRigidBody2D.push_back(body);
  }
}

// N placed animals: N - 1 left by earlier turns and the one just dropped through the drop
// message, so the dropper streams its snapshots of all N while they settle.
void BM_ClientFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double frameSeconds = 0.0, bareSeconds = 0.0, bytesPerAnimal = 0.0, bareBytesPerBody = 0.0;
  int64_t frames = 0, ended = 0, snapshots = 0;
  for (auto _ : state) {
    Match m;
    if (m.dropper < 0) {
      state.SkipWithError("the match did not start");
      return;
    }
    testing::TwoClientHarness& h = m.harness;
    const int d = m.dropper, other = 1 - d;
    AnimalGenerator& gen = h.gen(d);
    engine::Runtime& rt = h.rt(d);

    const size_t heapBefore = HeapInUse();
    PlacePile(rt, gen, n - 1);
    // What the room service delivers to both clients after a drop at the hanging pose.
    engine::GameObject* top = gen.OwnTopAnimal();
    const engine::Vec2 hang = top ? top->transform().position() : engine::Vec2{0.0f, 30.0f};
    for (int i : {d, other}) h.gen(i).CreateAnimal2({hang.x, hang.y, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, gen.animalNum);
    // The dropper places its animal in the frame after the drop message.
    for (int f = 0; f < 3 && gen.createdAnimals.size() < static_cast<size_t>(n); ++f) h.Tick();
    const size_t heapAfter = HeapInUse();
    bytesPerAnimal += static_cast<double>(heapAfter - std::min(heapAfter, heapBefore)) / n;
    const size_t placed = gen.createdAnimals.size();

    const size_t bareHeapBefore = HeapInUse();
    BareWorld bare(rt);
    const size_t bareHeapAfter = HeapInUse();
    bareBytesPerBody += static_cast<double>(bareHeapAfter - std::min(bareHeapAfter, bareHeapBefore)) / n;
    // Only the dropper's frames are timed; the other client waits until the run is over.
    h.Freeze(other);
    const int32_t snapshotsBefore = gen.snapshotsSent();
    const auto t0 = Clock::now();
    for (int f = 0; f < kTimedFrames; ++f) h.Tick();
    const auto t1 = Clock::now();
    for (int f = 0; f < kTimedFrames; ++f) bare.Frame(kFrame);
    const auto t2 = Clock::now();

    const double run = std::chrono::duration<double>(t1 - t0).count();
    frameSeconds += run;
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    frames += kTimedFrames;
    snapshots += gen.snapshotsSent() - snapshotsBefore;
    // A fall ends the match and with it the snapshots: such a run measures less than asked.
    ended += gen.isGameEnded ? 1 : 0;
    if (placed != static_cast<size_t>(n)) state.SkipWithError("the pile is not the size asked for");
    state.SetIterationTime(run / kTimedFrames);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = frameSeconds / static_cast<double>(frames) * 1e3;
  state.counters["bare_box2d_ms"] = bareSeconds / static_cast<double>(frames) * 1e3;
  state.counters["ratio"] = bareSeconds > 0.0 ? frameSeconds / bareSeconds : 0.0;
  state.counters["bytes_per_animal"] = bytesPerAnimal / runs;
  state.counters["snapshots_per_run"] = static_cast<double>(snapshots) / runs;
  state.counters["bare_bytes_per_body"] = bareBytesPerBody / runs;
  state.counters["runs_ended_by_fall"] = static_cast<double>(ended);
}
BENCHMARK(BM_ClientFrame)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->Iterations(5);

}  // namespace
}  // namespace zt::match

BENCHMARK_MAIN();
