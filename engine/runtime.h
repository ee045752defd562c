// One device's engine: its scenes and objects, frame time and time of day, scheduler,
// tweens, physics, input, random generator, logger, and a registry for the platform
// adapters and single instances above the engine. Nothing lives outside it, so two
// runtimes in one process behave as two phones.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/local_time.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/services.h"
#include "engine/time.h"

namespace zt::engine {

class TweenManager;
class PhysicsWorld;

struct RuntimeOptions {
  std::string name;                   // log prefix, e.g. "A" and "B" in two-client tests
  uint64_t seed = 0x5eed5eedULL;      // the shared random generator
  std::shared_ptr<WallClock> clock;   // time of day; the system clock when empty
  TimeZone timeZone = TimeZone::System();  // how the time of day reads as a local date and time
  Vec2 screenSize{1125, 2436};        // pixels
};

class Runtime {
 public:
  using SceneBuilder = std::function<void(Runtime&)>;
  using TemplateBuilder = std::function<void(GameObject&)>;

  explicit Runtime(RuntimeOptions options = {});
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Runs one frame of `dt` seconds: starts, fixed physics steps, updates, scheduler,
  // tweens, late updates, then end-of-frame destruction and scene switch.
  void Tick(float dt);
  // Runs frames of `dt` until `seconds` of frame time have passed.
  void Advance(float seconds, float dt = 1.0f / 60.0f);

  const FrameTime& time() const { return time_; }
  // Seconds of the machine's steady clock spent in fixed updates and physics steps so far:
  // a measurement of cost for profiling, never read by the game.
  double fixedStepSeconds() const { return fixedStepSeconds_; }
  WallClock& wallClock() { return *clock_; }
  // The device's local time zone: rt.timeZone().ToLocal(rt.wallClock().Now()) is its local time.
  const TimeZone& timeZone() const { return timeZone_; }
  void SetTimeZone(TimeZone zone) { timeZone_ = zone; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  TweenManager& tweens() { return *tweens_; }
  PhysicsWorld& physics() { return *physics_; }
  Input& input() { return input_; }
  Services& services() { return services_; }
  InstanceRegistry& instances() { return instances_; }
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  const std::string& name() const { return name_; }

  // Scenes. LoadScene switches at the end of the current frame; LoadSceneNow at once
  // (boot and tests) — called from inside a frame it waits for the frame's end too, since
  // the objects running it would be freed under them. Both return false for an unknown name.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool LoadScene(std::string_view name);
  bool LoadSceneNow(std::string_view name);
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // Called after a scene has been built and its objects have awakened.
  void OnSceneLoaded(std::function<void(Scene&)> handler) { sceneLoaded_.push_back(std::move(handler)); }

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  void RegisterTemplate(std::string name, TemplateBuilder builder);
  bool HasTemplate(std::string_view name) const;
  // Creates an object from a named template; nullptr (and a log line) for an unknown one.
  GameObject* Instantiate(std::string_view templateName, Vec2 position = {}, float rotation = 0.0f,
                          Transform* parent = nullptr);
  // Marks an object and its children; they disappear at the end of the frame.
  void Destroy(GameObject& object);
  // Keeps the object's root across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Finding, over the active and the persistent scene. Find skips inactive objects.
  GameObject* Find(std::string_view name) const;
  GameObject* FindIncludingInactive(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& go) {
      if (!found && (includeInactive || go.activeInHierarchy())) found = go.GetComponent<T>();
    });
    return found;
  }
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  // The app goes to the background (true) or returns (false).
  void SetApplicationPaused(bool paused);

  // Engine internals used by GameObject.
  void AwakeComponent(Component& c);
  void QueueStart(Component& c);
  void MoveToScene(GameObject& object, Scene& scene);

 private:
  void RunStarts();
  void ForEachLiveComponent(const std::function<void(Component&)>& fn);
  void EndOfFrame();
  void DestroyNow(GameObject& object);
  void BuildScene(const std::string& name);
  bool IsBeingDestroyed(const GameObject& object) const { return object.destroyed(); }

  std::string name_;
  Log log_;
  Random random_;
  std::shared_ptr<WallClock> clock_;
  TimeZone timeZone_;
  FrameTime time_;
  float fixedAccumulator_ = 0.0f;
  double fixedStepSeconds_ = 0.0;
  Scheduler scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  Input input_;
  Services services_;
  InstanceRegistry instances_;
  Vec2 screenSize_;

  std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
  std::unordered_map<std::string, TemplateBuilder> templates_;
  std::vector<std::function<void(Scene&)>> sceneLoaded_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::string pendingScene_;
  bool building_ = false;
  bool inFrame_ = false;      // inside Tick: an immediate scene switch waits for the frame's end
  bool tearingDown_ = false;  // the destructor runs: no new scene may start
  std::vector<std::weak_ptr<Component>> pendingAwake_;
  std::vector<std::weak_ptr<Component>> pendingStart_;
  std::vector<std::weak_ptr<GameObject>> destroyQueue_;
};

}  // namespace zt::engine
