/*
 * Checks the object model without physics: component life cycle, activation, parent transforms,
 * scene loading, templates and singletons. Most tests build objects in a Runtime, call Tick for a
 * frame and look at what changed. The recurring rule is that destruction and scene switches asked
 * for during a frame take effect at its end, so tests hold weak handles and check them before and
 * after the Tick.
 */
#include <gtest/gtest.h>

#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/singleton.h"

namespace zt::engine {
namespace {

// Records its life cycle into a shared journal.
class Probe : public Component {
 public:
  explicit Probe(std::vector<std::string>* journal) : journal_(journal) {}
  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  // Counted instead of journaled, so that the journal's last entry stays a life cycle event.
  void Update() override { ++updates; }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  int updates = 0;

 private:
  // Writes entries such as "a:awake", so probes on several objects could share one journal.
  void Note(const char* what) { journal_->push_back(gameObject().name() + ":" + what); }
  std::vector<std::string>* journal_;
};

TEST(SceneGraph, LifeCycleRunsInOrderAndDestroyWaitsForEndOfFrame) {
  std::vector<std::string> journal;  // outlives the runtime, whose teardown still writes to it
  Runtime rt;
  GameObject& go = rt.CreateObject("a");
  Probe* p = go.AddComponent<Probe>(&journal);
  // On an active object AddComponent runs Awake and OnEnable before it returns, while Start waits
  // for the next Tick, which also brings the first Update.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable"}));
  rt.Tick(0.1f);
  EXPECT_EQ(journal.back(), "a:start");
  EXPECT_EQ(p->updates, 1);

  auto handle = go.weak();
  rt.Destroy(go);
  EXPECT_FALSE(handle.expired()) << "destroy takes effect at the end of the frame";
  EXPECT_EQ(rt.Find("a"), nullptr) << "a destroyed object is no longer found";
  rt.Tick(0.1f);
  EXPECT_TRUE(handle.expired());
  EXPECT_EQ(journal.back(), "a:destroy");
}

TEST(SceneGraph, InactiveObjectsNeitherUpdateNorAreFound) {
  std::vector<std::string> journal;  // outlives the runtime, whose teardown still writes to it
  Runtime rt;
  GameObject& parent = rt.CreateObject("parent");
  GameObject& child = rt.CreateObject("child", &parent.transform());
  Probe* p = child.AddComponent<Probe>(&journal);
  rt.Tick(0.1f);
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(rt.Find("child"), nullptr);
  EXPECT_EQ(rt.FindIncludingInactive("child"), &child);
  rt.Tick(0.1f);
  // Still 1 from the Tick before the parent was switched off; the second Tick skipped the child.
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(journal.back(), "child:disable");
}

TEST(SceneGraph, WorldTransformComposesThroughParents) {
  Runtime rt;
  GameObject& parent = rt.CreateObject("parent");
  parent.transform().SetPosition({10, 0});
  parent.transform().SetRotation(90);
  parent.transform().SetLocalScale({2, 2});
  GameObject& child = rt.CreateObject("child", &parent.transform());
  // Scale, then rotation, then translation: (1, 0) becomes (2, 0), turned by 90 degrees (0, 2),
  // and moved by the parent (10, 2).
  child.transform().SetLocalPosition({1, 0});
  EXPECT_NEAR(child.transform().position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(child.transform().position().y, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(child.transform().rotation(), 90.0f);

  // Sets a world position, so it has to be converted back through the parent; here the local
  // position becomes (0, 5).
  child.transform().SetPosition({0, 0});
  EXPECT_NEAR(child.transform().position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(child.transform().position().y, 0.0f, 1e-5f);
  EXPECT_EQ(parent.transform().Find("child"), &child.transform());
}

TEST(SceneGraph, SceneLoadDestroysItsObjectsButKeepsPersistentOnes) {
  Runtime rt;
  int built = 0;
  rt.RegisterScene("One", [&](Runtime& r) {
    // Counts the runs of the builder: once for the load below and once more for the reload.
    ++built;
    r.CreateObject("scene object").SetTag("Marker");
  });
  ASSERT_TRUE(rt.LoadSceneNow("One"));
  GameObject& kept = rt.CreateObject("kept");
  rt.DontDestroyOnLoad(kept);
  // Refers to the first build's object, so it can be told apart from the new one that carries the
  // same tag after the reload.
  auto sceneObject = rt.FindWithTag("Marker")->weak();

  ASSERT_TRUE(rt.LoadScene("One"));
  EXPECT_FALSE(sceneObject.expired()) << "the switch happens at the end of the frame";
  rt.Tick(0.016f);
  EXPECT_TRUE(sceneObject.expired());
  EXPECT_EQ(built, 2);
  EXPECT_EQ(rt.Find("kept"), &kept);
  // The old marker has expired by now, so this one comes from the second build.
  EXPECT_NE(rt.FindWithTag("Marker"), nullptr);
  EXPECT_FALSE(rt.LoadScene("Nowhere"));
}

TEST(SceneGraph, AwakeDuringSceneLoadSeesEveryObjectOfTheScene) {
  struct Finder : Component {
    bool sawLater = false;
    // Finds "later" only if Awake is held back until the whole scene is built, because that object
    // is created after this component is added.
    void Awake() override { sawLater = runtime().Find("later") != nullptr; }
  };
  Runtime rt;
  Finder* finder = nullptr;
  rt.RegisterScene("S", [&](Runtime& r) {
    finder = r.CreateObject("first").AddComponent<Finder>();
    r.CreateObject("later");
  });
  rt.LoadSceneNow("S");
  ASSERT_NE(finder, nullptr);
  EXPECT_TRUE(finder->sawLater);
}

TEST(SceneGraph, TemplatesCreateNamedClonesAndUnknownNamesFail) {
  Runtime rt;
  rt.RegisterTemplate("animal0", [](GameObject& go) { go.SetTag("Animal"); });
  GameObject* a = rt.Instantiate("animal0", {1, 2}, 30);
  ASSERT_NE(a, nullptr);
  // The clone's name is the template's plus "(Clone)", so a search for the bare template name
  // would not match it.
  EXPECT_EQ(a->name(), "animal0(Clone)");
  EXPECT_EQ(a->tag(), "Animal");
  EXPECT_EQ(a->transform().position(), (Vec2{1, 2}));
  EXPECT_FLOAT_EQ(a->transform().rotation(), 30.0f);
  EXPECT_EQ(rt.Instantiate("animal999"), nullptr);
}

struct Counter : SingletonComponent<Counter> {
  // The instance's object is named after this with " (singleton)" added, whereas
  // kInstanceObjectName below is used as it stands.
  static constexpr const char* kTypeName = "Counter";
  int value = 0;
};

struct NamedManager : SingletonComponent<NamedManager> {
  static constexpr const char* kInstanceObjectName = "NamedManager";
};

TEST(Singletons, InstanceCreatesAPersistentObjectAndSecondCopyDestroysItself) {
  Runtime rt;
  rt.RegisterScene("S", [](Runtime&) {});
  // The first call creates the object and the component; later calls for the same runtime return
  // the same one.
  Counter& c = Counter::Instance(rt);
  c.value = 7;
  EXPECT_EQ(c.gameObject().name(), "Counter (singleton)");
  EXPECT_EQ(NamedManager::Instance(rt).gameObject().name(), "NamedManager");

  GameObject& copyObject = rt.CreateObject("copy in scene");
  Counter* copy = copyObject.AddComponent<Counter>();
  // The copy is marked as a duplicate and its object as destroyed while still being added. Reading
  // it here works because destroyed objects live until the end of the frame.
  EXPECT_TRUE(copy->isDuplicate());
  EXPECT_TRUE(copyObject.destroyed());
  EXPECT_EQ(&Counter::Instance(rt), &c);

  rt.LoadSceneNow("S");
  EXPECT_EQ(Counter::Instance(rt).value, 7) << "the single instance survives scene loads";
}

TEST(Singletons, TwoRuntimesHaveTheirOwnInstances) {
  // Instances belong to a runtime and not to the process, so tests and parallel runtimes do not
  // share state.
  Runtime a, b;
  Counter::Instance(a).value = 1;
  Counter::Instance(b).value = 2;
  EXPECT_EQ(Counter::Instance(a).value, 1);
  EXPECT_EQ(Counter::Instance(b).value, 2);
}

}  // namespace
}  // namespace zt::engine

namespace zt::engine {
namespace {

TEST(SceneGraph, LoadSceneNowInsideAFrameWaitsForTheFrameToEnd) {
  struct Switcher : Component {
    // Switching at once would destroy this component while its own Update is still running, so
    // inside a frame the call has to be put off.
    void Update() override { runtime().LoadSceneNow("B"); }
  };
  struct After : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  Runtime rt;
  rt.RegisterScene("A", [](Runtime& r) {
    r.CreateObject("switch").AddComponent<Switcher>();
    r.CreateObject("after").AddComponent<After>();
  });
  rt.RegisterScene("B", [](Runtime& r) { r.CreateObject("b"); });
  rt.LoadSceneNow("A");
  auto after = rt.Find("after")->weak();
  rt.Tick(0.02f);  // the switcher asks mid-frame; the rest of the frame still runs on live objects
  EXPECT_TRUE(after.expired());
  EXPECT_NE(rt.Find("b"), nullptr);
}

TEST(SceneGraph, AChildMovedAwayFromADestroyedParentIsStillDestroyed) {
  Runtime rt;
  GameObject& parent = rt.CreateObject("parent");
  GameObject& child = rt.CreateObject("child", &parent.transform());
  auto handle = child.weak();
  rt.Destroy(parent);
  // The child leaves its parent between the request and the end of the frame, so looking only at
  // the parent's children at that point would miss it.
  child.transform().SetParent(nullptr);
  rt.Tick(0.02f);
  EXPECT_TRUE(handle.expired());
}

TEST(SceneGraph, AnObjectCannotBecomeTheChildOfItsOwnDescendant) {
  Runtime rt;
  GameObject& a = rt.CreateObject("a");
  GameObject& b = rt.CreateObject("b", &a.transform());
  // Accepting this would close a loop of parents, and any walk up to the root would never end. The
  // call leaves both links as they were.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_EQ(b.transform().parent(), &a.transform());
}

}  // namespace
}  // namespace zt::engine
