/*
 * Drives the game frame by frame and owns objects from creation to removal. Tick runs queued
 * Starts, the fixed steps with physics and the update passes, then calls EndOfFrame, where marked
 * objects are removed and a requested scene is built. Destroy and LoadScene only record the
 * request in destroyQueue_ and pendingScene_, so callbacks may ask for either in the middle of a
 * pass. Objects live in the active scene, which BuildScene replaces, or in the persistent one,
 * which stays. Components join the passes once RunStarts has set started_.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <chrono>

#include "engine/physics/physics_world.h"
#include "engine/tween/tween_manager.h"

namespace zt::engine {

// The unnamed active scene lets objects be created before any scene is loaded.
Runtime::Runtime(RuntimeOptions options)
    : name_(options.name),
      log_(options.name),
      random_(options.seed),
      clock_(options.clock ? options.clock : std::make_shared<SystemWallClock>()),
      timeZone_(options.timeZone),
      tweens_(std::make_unique<TweenManager>()),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      screenSize_(options.screenSize),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      active_(std::make_unique<Scene>("")) {}

Runtime::~Runtime() {
  // From here LoadScene refuses, and with the pending name cleared the last EndOfFrame removes
  // objects without building a scene.
  tearingDown_ = true;
  pendingScene_.clear();
  // Components get their OnDestroy while every service they may reach still exists.
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    auto objects = scene->objects_;
    for (auto& go : objects)
      if (!go->transform().parent()) Destroy(*go);
  }
  EndOfFrame();
}

void Runtime::Tick(float dt) {
  inFrame_ = true;
  time_.deltaTime = dt;
  time_.time += dt;
  ++time_.frameCount;
  clock_->Advance(dt);

  // Must come before the passes, which skip components not yet started. One queued during Update
  // waits for the next Tick.
  RunStarts();

  // Carries the unused part of a frame over: with a fixed step of 0.02, a frame of 0.05 runs two
  // steps and leaves 0.01 for the next.
  fixedAccumulator_ += dt;
  // A small epsilon keeps 0.02 s frames from drifting into a skipped step.
  while (fixedAccumulator_ + 1e-6f >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    const auto stepStart = std::chrono::steady_clock::now();
    ForEachLiveComponent([](Component& c) { c.FixedUpdate(); });
    physics_->Step(time_.fixedDeltaTime);
    fixedStepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
  }
  // The epsilon can let a step run slightly early and leave a tiny negative rest; without this it
  // would carry into the next frame.
  if (fixedAccumulator_ < 0.0f) fixedAccumulator_ = 0.0f;

  ForEachLiveComponent([](Component& c) { c.Update(); });
  scheduler_.Update(dt);
  tweens_->Update(dt);
  ForEachLiveComponent([](Component& c) { c.LateUpdate(); });

  input_.EndFrame();
  inFrame_ = false;
  EndOfFrame();
}

// Rounds to the nearest whole number of frames: 0.05 s at a dt of 0.03 gives 1.67, so two frames
// and 0.06 s pass.
void Runtime::Advance(float seconds, float dt) {
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) Tick(dt);
}

void Runtime::RunStarts() {
  // Start may add components whose Start must also run before their first update.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& w : batch) {
      auto c = w.lock();
      // A component skipped here has left the queue and starts only if QueueStart is called for it
      // again.
      if (!c || c->started_ || !c->isActiveAndEnabled() || c->gameObject().destroyed()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

// Collects first and calls afterwards, so callbacks may add or remove components. The second check
// leaves out those an earlier callback disabled or destroyed; components added meanwhile wait for
// the next pass.
void Runtime::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
  std::vector<std::shared_ptr<Component>> live;
  ForEachObject([&](GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return;
    for (auto& c : go.components_)
      if (c->enabled_ && c->started_) live.push_back(c);
  });
  for (auto& c : live)
    if (c->isActiveAndEnabled() && !c->gameObject().destroyed()) fn(*c);
}

void Runtime::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  for (Scene* scene : {persistent_.get(), active_.get()}) {
    auto objects = scene->objects_;  // callbacks may create objects
    for (auto& go : objects) fn(*go);
  }
}

void Runtime::AwakeComponent(Component& c) {
  if (c.awakened_) return;
  // While a scene is being built Awake is held back; BuildScene runs it from this list.
  if (building_) {
    pendingAwake_.push_back(c.weak_from_this());
    return;
  }
  c.awakened_ = true;
  c.Awake();
}

void Runtime::QueueStart(Component& c) {
  if (!c.started_) pendingStart_.push_back(c.weak_from_this());
}

void Runtime::RegisterScene(std::string name, SceneBuilder builder) { sceneBuilders_[std::move(name)] = std::move(builder); }

bool Runtime::LoadScene(std::string_view name) {
  if (tearingDown_) return false;
  if (!sceneBuilders_.contains(std::string(name))) {
    log_.Error("LoadScene: no scene named \"" + std::string(name) + "\" is registered");
    return false;
  }
  // A later request in the same frame replaces this one.
  pendingScene_ = std::string(name);
  return true;
}

bool Runtime::LoadSceneNow(std::string_view name) {
  if (!LoadScene(name)) return false;
  // Inside a frame the scene stays pending until Tick ends, so true does not mean it is already
  // built.
  if (!inFrame_) EndOfFrame();
  return true;
}

void Runtime::BuildScene(const std::string& name) {
  for (auto& go : std::vector(active_->objects_))
    if (!go->transform().parent()) Destroy(*go);
  // Removes the old objects while their Scene still exists; the next line frees it.
  EndOfFrame();
  active_ = std::make_unique<Scene>(name);

  // Every object of the scene exists before the first Awake runs, so Awake may find them.
  building_ = true;
  sceneBuilders_.at(name)(*this);
  building_ = false;
  auto awake = std::move(pendingAwake_);
  pendingAwake_.clear();
  for (auto& w : awake) {
    auto c = w.lock();
    // An earlier Awake in this loop may have awakened, destroyed or deactivated this one.
    if (!c || c->awakened_ || c->gameObject().destroyed() || !c->gameObject().activeInHierarchy()) continue;
    c->awakened_ = true;
    c->Awake();
    // Each component is enabled right after its own Awake, so its OnEnable can run before the
    // Awake of the next.
    if (c->enabled_ && !c->enableNotified_ && !c->gameObject().destroyed()) {
      c->enableNotified_ = true;
      c->OnEnable();
      QueueStart(*c);
    }
  }
  log_.Debug("scene loaded: " + name);
  for (auto& handler : std::vector(sceneLoaded_)) handler(*active_);
}

GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
  // A child joins its parent's scene, so children of persistent objects persist too.
  Scene& scene = parent ? parent->gameObject().scene() : *active_;
  auto go = std::make_shared<GameObject>(*this, scene, std::move(name));
  scene.objects_.push_back(go);
  if (parent) go->transform().SetParent(parent, false);
  return *go;
}

void Runtime::RegisterTemplate(std::string name, TemplateBuilder builder) { templates_[std::move(name)] = std::move(builder); }

bool Runtime::HasTemplate(std::string_view name) const { return templates_.contains(std::string(name)); }

GameObject* Runtime::Instantiate(std::string_view templateName, Vec2 position, float rotation, Transform* parent) {
  auto it = templates_.find(std::string(templateName));
  if (it == templates_.end()) {
    log_.Error("Instantiate: no template named \"" + std::string(templateName) + "\"");
    return nullptr;
  }
  // Like the engine's clones, the object is named after its template with " (Clone)".
  GameObject& go = CreateObject(std::string(templateName) + "(Clone)", parent);
  // Placed before the builder runs, so the builder already finds the object at its pose.
  go.transform().SetPosition(position);
  go.transform().SetRotation(rotation);
  it->second(go);
  return &go;
}

void Runtime::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  // Every marked object is queued: a child moved out from under its parent before the frame
  // ends must still go.
  std::function<void(GameObject&)> mark = [&](GameObject& go) {
    go.destroyed_ = true;
    destroyQueue_.push_back(go.weak());
    for (Transform* child : go.transform().children()) mark(child->gameObject());
  };
  mark(object);
}

// Moves the whole tree from its root, because destroying a root also marks its children, which
// would take a lone child along at the next load.
void Runtime::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->transform().parent()) root = &root->transform().parent()->gameObject();
  if (&root->scene() != persistent_.get()) MoveToScene(*root, *persistent_);
}

void Runtime::MoveToScene(GameObject& object, Scene& scene) {
  Scene& from = *object.scene_;
  if (&from == &scene) return;
  auto it = std::find_if(from.objects_.begin(), from.objects_.end(), [&](auto& p) { return p.get() == &object; });
  if (it != from.objects_.end()) {
    scene.objects_.push_back(*it);
    from.objects_.erase(it);
  }
  object.scene_ = &scene;
  for (Transform* child : object.transform().children()) MoveToScene(child->gameObject(), scene);
}

void Runtime::DestroyNow(GameObject& object) {
  auto keep = object.shared_from_this();
  // Queued both on its own and through its parent: the first pass removes it.
  auto& owned = object.scene_->objects_;
  if (std::none_of(owned.begin(), owned.end(), [&](auto& p) { return p.get() == &object; })) return;
  // Children go first, from a copy, since each call erases the child from children_.
  for (Transform* child : std::vector(object.transform().children())) DestroyNow(child->gameObject());
  for (auto& c : std::vector(object.components_)) {
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->OnDisable();
    }
    // A component that never had its Awake gets no OnDestroy.
    if (c->awakened_) c->OnDestroy();
  }
  if (Transform* p = object.transform().parent()) std::erase(p->children_, &object.transform());
  object.transform().parent_ = nullptr;
  std::erase_if(object.scene_->objects_, [&](auto& p) { return p.get() == &object; });
}

void Runtime::EndOfFrame() {
  // OnDestroy may destroy further objects, so this repeats until nothing new is queued.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& w : queue)
      if (auto go = w.lock()) DestroyNow(*go);
  }
  if (!pendingScene_.empty()) {
    const std::string name = std::move(pendingScene_);
    // Emptied before building, because BuildScene calls EndOfFrame itself and would otherwise
    // start the same scene again.
    pendingScene_.clear();
    BuildScene(name);
  }
}

// The persistent scene is searched first, so its object wins when names repeat. The walk cannot
// stop early, hence the test on found.
GameObject* Runtime::Find(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& go) {
    if (!found && !go.destroyed() && go.activeInHierarchy() && go.name() == name) found = &go;
  });
  return found;
}

GameObject* Runtime::FindIncludingInactive(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& go) {
    if (!found && !go.destroyed() && go.name() == name) found = &go;
  });
  return found;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& go) {
    if (!found && !go.destroyed() && go.activeInHierarchy() && go.tag() == tag) found = &go;
  });
  return found;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& go) {
    if (!go.destroyed() && go.activeInHierarchy() && go.tag() == tag) out.push_back(&go);
  });
  return out;
}

// Reaches only components that are started and active.
void Runtime::SetApplicationPaused(bool paused) {
  ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

}  // namespace zt::engine
