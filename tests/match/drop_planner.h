// A careful player for the two-client tests. Before a drop it copies the client's pile and
// ground, tries every candidate x and turn of the hanging animal in a fresh private physics
// world of its own (several at once, on worker threads), and picks the drop that leaves the
// pile standing, level and still, and that also stands when dropped a little to either side.
// It only reads the client. Each trial starts from nothing, so a plan depends only on the
// pile, never on the order the trials ran in.
#pragma once

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"
#include "match/animal_generator.h"
#include "match/animals/animal_templates.h"
#include "match/stage/match_stage.h"

namespace zt::match::testing {

struct DropChoice {
  float x = 0.0f;
  int taps = 0;       // taps of the rotate control, -45 degrees each
  bool safe = false;  // nothing fell in any of its trials
};

class DropPlanner {
 public:
  explicit DropPlanner(engine::Runtime& client) {
    if (const AnimalCatalogue* c = RegisteredAnimalCatalogue(client)) catalogue_ = std::make_shared<AnimalCatalogue>(*c);
  }

  // `lift`: the drop is lifted out of an overlap first (a player's drop, not the countdown's).
  DropChoice Plan(AnimalGenerator& gen, bool lift = true, const std::vector<int>& tapOptions = {0, 2, 4, 6},
                  float range = 2.1f, float step = 0.3f) {
    auto pile = Snapshot(gen);
    if (!pile || !catalogue_) return {};
    pile->lift = lift;
    std::vector<DropChoice> candidates;
    for (int taps : tapOptions)
      for (int k = -static_cast<int>(std::round(range / step)); static_cast<float>(k) * step <= range + 1e-3f; ++k)
        candidates.push_back({static_cast<float>(k) * step, taps, true});
    std::vector<Outcome> outcomes = RunAll(*pile, candidates, 0.0f, true);

    std::vector<size_t> order;
    for (size_t i = 0; i < candidates.size(); ++i)
      if (!outcomes[i].fell) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return outcomes[a].score < outcomes[b].score; });
    // Landings are chaotic: the winner must also stand a little to either side, and on a pile
    // that has not gone to sleep (another history of the same poses).
    for (size_t i : order) {
      const DropChoice c = candidates[i];
      std::vector<Outcome> checks = RunAll(*pile, {c, c}, 0.1f, true);
      const Outcome awake = RunAll(*pile, {c}, 0.0f, false)[0];
      if (!checks[0].fell && !checks[1].fell && !awake.fell) return c;
    }
    if (order.empty()) return {};
    DropChoice best = candidates[order.front()];
    best.safe = false;
    return best;
  }

 private:
  struct Placed {
    std::string templateName;
    engine::Vec2 position;
    float rotation = 0.0f;
  };
  struct Pile {
    engine::Vec2 groundPosition, groundScale{1, 1}, groundSize{16, 4};
    std::vector<Placed> animals;
    Placed top;  // the hanging animal, where it hangs
    bool lift = true;
  };
  struct Outcome {
    bool fell = false;
    float score = 0.0f;
  };

  static std::string TemplateOf(const engine::GameObject& go) { return go.name().substr(0, go.name().find('(')); }

  static std::unique_ptr<Pile> Snapshot(AnimalGenerator& gen) {
    engine::GameObject* top = gen.OwnTopAnimal();
    const MatchStage* stage = gen.gameObject().GetComponent<MatchStage>();
    auto ground = stage ? stage->daiObject.lock() : nullptr;
    if (!top || !ground) return nullptr;
    auto pile = std::make_unique<Pile>();
    pile->groundPosition = ground->transform().position();
    pile->groundScale = ground->transform().lossyScale();
    if (auto* box = ground->GetComponent<engine::BoxCollider2D>()) pile->groundSize = box->size();
    for (const auto& ref : gen.createdAnimals)
      if (auto go = ref.lock()) pile->animals.push_back({TemplateOf(*go), go->transform().position(), go->transform().rotation()});
    pile->top = {TemplateOf(*top), top->transform().position(), top->transform().rotation()};
    return pile;
  }

  // One trial per candidate, `dx` to the right and then to the left of it when dx is set.
  std::vector<Outcome> RunAll(const Pile& pile, const std::vector<DropChoice>& candidates, float dx, bool asleep) {
    std::vector<Outcome> out(candidates.size());
    const size_t workers = std::max<size_t>(1, std::min<size_t>(8, std::thread::hardware_concurrency()));
    for (size_t begin = 0; begin < candidates.size(); begin += workers) {
      std::vector<std::future<Outcome>> running;
      for (size_t i = begin; i < std::min(candidates.size(), begin + workers); ++i) {
        const float shift = dx == 0.0f ? 0.0f : ((i % 2 == 0) ? dx : -dx);
        running.push_back(std::async(std::launch::async, [this, &pile, c = candidates[i], shift, asleep] {
          return Trial(pile, c.x + shift, c.taps, asleep);
        }));
      }
      for (size_t k = 0; k < running.size(); ++k) out[begin + k] = running[k].get();
    }
    return out;
  }

  static float TopOf(engine::GameObject& go) {
    auto* sprite = go.GetComponent<engine::SpriteRenderer>();
    if (!sprite) return go.transform().position().y;
    const engine::Rect r = sprite->bounds();
    return r.center.y + r.size.y * 0.5f;
  }

  static void MakeSolid(engine::GameObject& go) {
    if (auto* body = go.GetComponent<engine::Rigidbody2D>()) {
      body->SetGravityScale(1.0f);
      body->SetSimulated(true);
    }
    if (auto* collider = go.GetComponent<engine::Collider2D>()) {
      collider->SetTrigger(false);
      collider->SetEnabled(true);
    }
  }

  // The drop at x in a world of its own; the score is how far the pile moved, how far the
  // animal slid, how high it and the pile's top end up, with a fine for a pile still sliding.
  Outcome Trial(const Pile& pile, float x, int taps, bool asleep) const {
    engine::RuntimeOptions o;
    o.name = "planner";
    engine::Runtime rt(o);
    rt.log().SetSink({});
    RegisterAnimalTemplates(rt, *catalogue_);

    engine::GameObject& g = rt.CreateObject("ground");
    g.transform().SetPosition(pile.groundPosition);
    g.transform().SetLocalScale(pile.groundScale);
    g.AddComponent<engine::BoxCollider2D>(pile.groundSize);
    const float groundY = pile.groundPosition.y;

    struct Copy {
      engine::GameObject* go;
      engine::Vec2 start;
    };
    std::vector<Copy> copies;
    for (const Placed& p : pile.animals) {
      engine::GameObject* c = rt.Instantiate(p.templateName, p.position, p.rotation);
      if (!c) continue;
      MakeSolid(*c);
      // The real pile rests asleep until the drop wakes it.
      if (auto* body = c->GetComponent<engine::Rigidbody2D>(); body && asleep) body->Sleep();
      copies.push_back({c, c->transform().position()});
    }
    const float rotation = pile.top.rotation - 45.0f * static_cast<float>(taps);
    engine::GameObject* drop = rt.Instantiate(pile.top.templateName, {x, pile.top.position.y}, rotation);
    if (!drop) return {true, 0.0f};
    // The lift the drop makes out of an overlap.
    if (auto* collider = drop->GetComponent<engine::Collider2D>(); collider && pile.lift) {
      collider->SetEnabled(true);
      for (int i = 0; i < 20 && !rt.physics().OverlapCollider(*collider).empty(); ++i)
        drop->transform().Translate({0.0f, 0.01f});
    }
    MakeSolid(*drop);
    // 3 s of physics alone: nothing else in this world needs a frame.
    for (int f = 0; f < 150; ++f) rt.physics().Step(0.02f);

    Outcome out;
    float moved = 0.0f;
    bool creeping = false;
    float pileTop = TopOf(*drop);
    for (const Copy& c : copies) {
      const engine::Vec2 p = c.go->transform().position();
      if (p.y < groundY - 1.0f) out.fell = true;
      if (auto* body = c.go->GetComponent<engine::Rigidbody2D>(); body && body->velocity().Length() > 0.02f) creeping = true;
      moved += (p - c.start).Length();
      pileTop = std::max(pileTop, TopOf(*c.go));
    }
    const engine::Vec2 end = drop->transform().position();
    if (end.y < groundY - 1.0f || std::abs(end.x) > 2.3f) out.fell = true;
    // Still sliding when the trial ends: on its way down.
    if (auto* body = drop->GetComponent<engine::Rigidbody2D>(); body && body->velocity().Length() > 0.05f) out.fell = true;
    out.score = moved * 4.0f + std::abs(end.x - x) * 2.0f + end.y * 5.0f + pileTop * 2.0f + std::abs(x) * 0.1f +
                (creeping ? 10.0f : 0.0f);
    return out;
  }

  std::shared_ptr<AnimalCatalogue> catalogue_;
};

}  // namespace zt::match::testing
