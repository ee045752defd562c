/*
 * Drives the interface components through a live engine and checks both what each call returns and
 * what listeners hear. Most tests build a fresh Runtime, attach a component to a new object,
 * register a lambda that counts or records notifications, then act as code (SetValue, SetText) or
 * as the player (Click, SetValueFromUser). Destroying an object only marks it until the next Tick,
 * so the order of Destroy, Tick and the checks matters. The pointer tests at the end place images
 * on a 1000 x 2000 screen and probe single points, from plain hits up to clicks handed to buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/interface_raycast.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace zt::engine {
namespace {

struct Controller : Component {
  int calls = 0;
};

// ---- events ----

TEST(UiEvent, ListenersRemovedDuringInvokeAreNotCalledAndAddedOnesWait) {
  Event<int> event;
  std::vector<std::string> calls;
  // Declared before the first listener so the lambda can capture it by reference. The real id is
  // assigned below, before Invoke runs the lambda.
  ListenerId second = 0;
  event.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.RemoveListener(second);
    event.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = event.AddListener([&](int) { calls.push_back("second"); });
  // The first listener removes the second before its turn comes and adds a late one that has to
  // wait for the next Invoke, so only "first 1" is recorded.
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  // False because the id was already removed from inside the invoke.
  EXPECT_FALSE(event.RemoveListener(second));
  // Drops the first listener and the late one it added, which is why Invoke(2) leaves the record
  // at one entry.
  event.RemoveAllListeners();
  event.Invoke(2);
  EXPECT_EQ(calls.size(), 1u);
}

TEST(UiEvent, AListenerOwnedByADestroyedComponentIsSkipped) {
  Runtime rt;
  Controller* panel = rt.CreateObject("panel").AddComponent<Controller>();
  Controller* keeper = rt.CreateObject("keeper").AddComponent<Controller>();
  Event<> event;
  // The owner is passed beside the lambda so the event can tell when it is gone. The lambda itself
  // holds a raw pointer and would write to freed memory if it were still called after the Tick.
  event.AddListener(*panel, [panel] { ++panel->calls; });
  event.AddListener(*keeper, [keeper] { ++keeper->calls; });
  event.Invoke();
  rt.Destroy(panel->gameObject());
  event.Invoke();  // same frame: marked, not yet freed
  rt.Tick(0.02f);
  event.Invoke();  // freed
  // Only the keeper is checked, with one call for each of the three invokes. The panel's counter
  // went with its component and can't be read here.
  EXPECT_EQ(keeper->calls, 3);
}

// ---- buttons ----

struct ClickCase {
  const char* name;
  // Runs on a finished, clickable button just before the click, so each case changes one condition
  // only.
  std::function<void(Button&)> setup;
  bool fires;
};

TEST(UiButton, ClickFiresOnlyWhenInteractableEnabledAndActive) {
  const ClickCase cases[] = {
      {"plain", [](Button&) {}, true},
      {"not interactable", [](Button& b) { b.interactable = false; }, false},
      {"disabled", [](Button& b) { b.SetEnabled(false); }, false},
      {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }, false},
      {"parent inactive", [](Button& b) { b.transform().parent()->gameObject().SetActive(false); }, false},
      {"destroyed", [](Button& b) { b.runtime().Destroy(b.gameObject()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    GameObject& panel = rt.CreateObject("panel");
    // Given a parent so that the "parent inactive" case has something above the button to switch
    // off.
    Button* button = rt.CreateObject("button", &panel.transform()).AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The "destroyed" case calls Destroy without a Tick, so the button is marked but still in
    // memory and calling Click on it is valid.
    c.setup(*button);
    // Click's return value and the listener count have to agree: a refused click returns false and
    // notifies nobody.
    EXPECT_EQ(button->Click(), c.fires);
    EXPECT_EQ(clicks, c.fires ? 1 : 0);
  }
}

TEST(UiButton, SpriteForALookFallsBackToTheNormalPicture) {
  Runtime rt;
  Button* b = rt.CreateObject("b").AddComponent<Button>();
  b->spriteState.pressedSprite = "btn_down";
  b->spriteState.disabledSprite = "btn_grey";
  const std::string normal = "btn";
  EXPECT_EQ(b->SpriteFor(SelectionState::Pressed, normal), "btn_down");
  // No highlighted sprite was set, so the normal picture is returned.
  EXPECT_EQ(b->SpriteFor(SelectionState::Highlighted, normal), "btn");
  b->interactable = false;
  // Not being interactable outranks the state passed in: Pressed now gives the disabled sprite,
  // not "btn_down".
  EXPECT_EQ(b->SpriteFor(SelectionState::Pressed, normal), "btn_grey");
}

// ---- sliders ----

struct SliderCase {
  float min, max;
  bool whole;
  // What SetValue receives; expected is what value() gives after clamping and rounding. With whole
  // numbers on 0..10, 3.6 becomes 4 and 12 becomes 10.
  float set;
  float expected;
};

TEST(UiSlider, ValueIsClampedToTheRangeAndRoundedForWholeNumbers) {
  const SliderCase cases[] = {
      {4.8f, 7.2f, false, 6.0f, 6.0f}, {4.8f, 7.2f, false, 9.0f, 7.2f}, {4.8f, 7.2f, false, -1.0f, 4.8f},
      {0.0f, 10.0f, true, 3.4f, 3.0f}, {0.0f, 10.0f, true, 3.6f, 4.0f}, {0.0f, 10.0f, true, 12.0f, 10.0f},
      {7.2f, 4.8f, false, 5.0f, 5.0f},  // a reversed range is put in order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " set " << c.set);
    Runtime rt;
    Slider* s = rt.CreateObject("s").AddComponent<Slider>();
    s->SetWholeNumbers(c.whole);
    s->SetRange(c.min, c.max);
    // Read after SetRange and before the listener is added, since the range alone can move the
    // value. If it already sits at 4.8, setting -1 clamps to 4.8 again and nothing may be heard.
    const float before = s->value();
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected);
    EXPECT_EQ(heard, before == c.expected ? std::vector<float>{} : std::vector<float>{s->value()});
    // Setting the same input again lands on the same value, so the count must stay where the first
    // call left it.
    s->SetValue(c.set);
    EXPECT_EQ(heard.size(), before == c.expected ? 0u : 1u) << "no change, no notification";
  }
}

TEST(UiSlider, ANarrowerRangeMovesTheValueAndTheUserNeedsAnInteractableSlider) {
  Runtime rt;
  Slider* s = rt.CreateObject("s").AddComponent<Slider>();
  s->SetRange(0.0f, 10.0f);
  s->SetValue(8.0f);
  float heard = 0.0f;
  s->onValueChanged.AddListener([&](float v) { heard = v; });
  // 8 no longer fits 0..5, so the value is clamped to 5 and listeners are told, just as if it had
  // been set. That puts it at the top of the range, hence a normalized value of 1.
  s->SetRange(0.0f, 5.0f);
  EXPECT_FLOAT_EQ(s->value(), 5.0f);
  EXPECT_FLOAT_EQ(heard, 5.0f);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 1.0f);
  s->interactable = false;
  // The player's path honours interactable and reports the refusal.
  EXPECT_FALSE(s->SetValueFromUser(1.0f));
  EXPECT_FLOAT_EQ(s->value(), 5.0f);
  s->SetValue(1.0f);  // code still may
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
}

// ---- input fields ----

TEST(UiInputField, TheCharacterLimitCountsCharactersNotBytes) {
  Runtime rt;
  InputField* f = rt.CreateObject("f").AddComponent<InputField>();
  f->SetCharacterLimit(3);
  std::vector<std::string> changes;
  f->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  // Each kana takes three bytes in UTF-8: the 15 bytes typed are cut to three characters, nine
  // bytes. A limit counted in bytes would keep one kana.
  EXPECT_TRUE(f->SetTextFromUser("あいうえお"));
  EXPECT_EQ(f->text(), "あいう");
  EXPECT_TRUE(f->SetTextFromUser("あいうx"));  // cut back to the same text: no change
  EXPECT_EQ(changes, (std::vector<std::string>{"あいう"}));
  // The elephant is four bytes but one character, so it is the third and last to fit and is not
  // split.
  f->SetText("ab🐘cd");
  EXPECT_EQ(f->text(), "ab🐘");
  // Lowering the limit also cuts text already in the field.
  f->SetCharacterLimit(1);
  EXPECT_EQ(f->text(), "a");
  // Zero means no limit, not an empty field.
  f->SetCharacterLimit(0);
  f->SetText("no limit at all");
  EXPECT_EQ(f->text(), "no limit at all");
  // Two kana, a space, three letters, a space and one emoji make eight characters, though they
  // take 15 bytes.
  EXPECT_EQ(InputField::CharacterCount("ゾウ and 🐘"), 8u);
}

TEST(UiInputField, TypingNeedsAnInteractableWritableFieldAndEndEditReportsTheText) {
  Runtime rt;
  InputField* f = rt.CreateObject("f").AddComponent<InputField>();
  std::vector<std::string> ended;
  f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  f->interactable = false;
  EXPECT_FALSE(f->SetTextFromUser("x"));
  EXPECT_FALSE(f->ActivateInputField());
  f->interactable = true;
  // Interactable is back on by now, so the refusal below comes from readOnly alone.
  f->readOnly = true;
  EXPECT_FALSE(f->SetTextFromUser("x"));
  f->readOnly = false;
  EXPECT_TRUE(f->ActivateInputField());
  EXPECT_TRUE(f->SetTextFromUser("keyword"));
  // Ends the focus gained by ActivateInputField and hands the current text to onEndEdit once.
  f->EndEdit();
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"keyword"}));
  f->SetTextWithoutNotify("quiet");
  EXPECT_EQ(f->text(), "quiet");
}

// ---- toggles ----

TEST(UiToggle, AGroupKeepsOneOnAndADestroyedMemberDropsOut) {
  Runtime rt;
  ToggleGroup* group = rt.CreateObject("group").AddComponent<ToggleGroup>();
  Toggle* a = rt.CreateObject("a").AddComponent<Toggle>();
  Toggle* b = rt.CreateObject("b").AddComponent<Toggle>();
  Toggle* c = rt.CreateObject("c").AddComponent<Toggle>();
  for (Toggle* t : {a, b, c}) t->SetGroup(group);
  std::vector<bool> aHeard;
  a->onValueChanged.AddListener([&](bool on) { aHeard.push_back(on); });
  EXPECT_TRUE(a->Click());
  EXPECT_TRUE(b->Click());
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // The true is a's own click; the false arrives when b's click makes the group switch a off, so
  // members hear changes they didn't cause.
  EXPECT_EQ(aHeard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(b->Click()) << "the last one on cannot be clicked off";
  EXPECT_TRUE(b->isOn());
  // Lifts the rule that one member stays on: the click refused above now succeeds and leaves the
  // whole group off.
  group->allowSwitchOff = true;
  EXPECT_TRUE(b->Click());
  EXPECT_FALSE(group->AnyTogglesOn());

  // The Tick is what frees c. By then the group must have let go of it, leaving a and b as its two
  // members.
  rt.Destroy(c->gameObject());
  rt.Tick(0.02f);
  EXPECT_EQ(group->toggles().size(), 2u);
  a->SetIsOn(true);  // must not reach the freed toggle
  EXPECT_TRUE(a->isOn());
  c = nullptr;
}

// Click returns whether the click was accepted, not the new state: the second one returns true
// while the toggle ends up off.
TEST(UiToggle, WithoutAGroupAClickFlipsItUnlessNotInteractable) {
  Runtime rt;
  Toggle* t = rt.CreateObject("t").AddComponent<Toggle>();
  EXPECT_TRUE(t->Click());
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->Click());
  EXPECT_FALSE(t->isOn());
  t->interactable = false;
  EXPECT_FALSE(t->Click());
  EXPECT_FALSE(t->isOn());
}

// ---- scroll lists ----

TEST(UiScrollList, PositionIsClampedAndThePlayerScrollsOnlyAllowedAxes) {
  Runtime rt;
  GameObject& list = rt.CreateObject("list");
  GameObject& content = rt.CreateObject("content", &list.transform());
  for (int i = 0; i < 4; ++i) rt.CreateObject("cell", &content.transform());
  ScrollList* s = list.AddComponent<ScrollList>();
  // Items are the direct children of the content object. The four cells are grandchildren of the
  // list, so they don't count until SetContent.
  EXPECT_EQ(s->itemCount(), 1);  // its own child, until told where the items are
  s->SetContent(content);
  EXPECT_EQ(s->itemCount(), 4);
  // 1 is the top and 0 the bottom, so a new list starts at the top and -2 is clamped to the
  // bottom.
  EXPECT_FLOAT_EQ(s->verticalNormalizedPosition(), 1.0f);
  s->SetVerticalNormalizedPosition(-2.0f);
  EXPECT_FLOAT_EQ(s->verticalNormalizedPosition(), 0.0f);
  s->vertical = false;
  // True doesn't mean the list moved vertically: with that axis off, the vertical position stays
  // at 0.
  EXPECT_TRUE(s->ScrollFromUser({0.5f, 0.5f}));
  EXPECT_EQ(s->normalizedPosition(), (Vec2{0.0f, 0.0f}));
  s->ScrollToTop();  // code scrolls even when the player may not
  EXPECT_FLOAT_EQ(s->verticalNormalizedPosition(), 1.0f);
}

// ---- pointer over the interface ----

// A screen-space canvas on a 1000 x 2000 screen.
struct Screen {
  Screen() {
    rt.SetScreenSize({1000, 2000});
    canvasObject = &rt.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }
  // Without a parent the image goes under the screen's canvas. The rectangle is centred on pos:
  // {500, 1000} with size {200, 100} covers x 400 to 600 and y 950 to 1050.
  Image* AddImage(const char* name, Vec2 pos, Vec2 size, Transform* parent = nullptr) {
    GameObject& go = rt.CreateObject(name, parent ? parent : &canvasObject->transform());
    go.transform().SetPosition(pos);
    Image* img = go.AddComponent<Image>();
    img->size = size;
    return img;
  }

  // Owns the canvas object and its component; the two pointers below are valid only as long as it
  // lives.
  Runtime rt;
  GameObject* canvasObject;
  Canvas* canvas;
};

// Inherits Screen so test bodies can use rt, canvas and AddImage directly, with a fresh screen for
// each test.
class PointerTest : public ::testing::Test, public Screen {};

struct PointerCase {
  const char* name;
  std::function<void(Image&)> change;
  bool over;
};

TEST(UiPointer, OnlyActiveRaycastTargetsUnderACanvasCount) {
  const PointerCase cases[] = {
      {"plain", [](Image&) {}, true},
      {"no raycast target", [](Image& i) { i.raycastTarget = false; }, false},
      {"disabled", [](Image& i) { i.SetEnabled(false); }, false},
      {"inactive", [](Image& i) { i.gameObject().SetActive(false); }, false},
      {"scaled to nothing", [](Image& i) { i.transform().SetLocalScale({0, 0}); }, false},
      {"canvas disabled", [](Image& i) { i.canvas()->SetEnabled(false); }, false},
      {"outside the canvas", [](Image& i) { i.transform().SetParent(nullptr); }, false},
      {"half scale, edge point", [](Image& i) { i.transform().SetLocalScale({0.5f, 0.5f}); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case because a change may disable the canvas or detach the image.
    Screen f;
    Image* img = f.AddImage("panel", {500, 1000}, {200, 100});
    c.change(*img);
    // (590, 1040) is near the corner of the full rectangle. At half scale that shrinks to x 450 to
    // 550 and y 975 to 1025, so the same point misses.
    EXPECT_EQ(IsPointerOverInterface(f.rt, {590, 1040}), c.over);
    EXPECT_FALSE(IsPointerOverInterface(f.rt, {390, 1000})) << "outside the rectangle";
  }
}

TEST_F(PointerTest, AWorldSpaceCanvasIsMappedThroughTheMainCamera) {
  canvas->screenSpace = false;
  AddImage("sign", {2, 0}, {2, 2});  // world units
  EXPECT_FALSE(IsPointerOverInterface(rt, {500, 1000})) << "no main camera, nothing to map with";
  GameObject& cam = rt.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>()->orthographicSize = 10.0f;  // 100 pixels a unit
  // The camera looks at the world origin from the screen centre (500, 1000), so the sign at x = 2
  // is centred on (700, 1000) and spans 600 to 800 by 900 to 1100. The screen centre itself
  // therefore misses it.
  EXPECT_TRUE(IsPointerOverInterface(rt, {650, 1050}));
  EXPECT_FALSE(IsPointerOverInterface(rt, {500, 1000}));
}

TEST_F(PointerTest, AClickGoesToTheTopmostElementOnly) {
  Image* back = AddImage("back", {500, 1000}, {1000, 2000});
  Button* backButton = back->gameObject().AddComponent<Button>();
  Image* front = AddImage("front", {500, 1000}, {200, 200});
  Button* frontButton = front->gameObject().AddComponent<Button>();
  // A label inside the front button takes the hit and hands the click to its button.
  GameObject& text = rt.CreateObject("text", &front->transform());
  text.AddComponent<Label>()->size = {100, 50};
  int backClicks = 0, frontClicks = 0;
  backButton->onClick.AddListener([&] { ++backClicks; });
  frontButton->onClick.AddListener([&] { ++frontClicks; });

  // The back image covers this point too, but only the front button may count the click. The next
  // raycast shows that the element hit is the label, not the button that reacted.
  EXPECT_TRUE(ClickInterfaceAt(rt, {500, 1000}));
  EXPECT_EQ(RaycastInterface(rt, {500, 1000})->gameObject().name(), "text");
  // Outside the front image, which covers 400 to 600 across, so the back button gets this one.
  EXPECT_TRUE(ClickInterfaceAt(rt, {100, 100}));
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 1);

  // A higher canvas is above, whatever the hierarchy says.
  GameObject& overlay = rt.CreateObject("Overlay");
  overlay.AddComponent<Canvas>()->sortingOrder = 5;
  AddImage("blocker", {500, 1000}, {50, 50}, &overlay.transform());
  GameObject& later = rt.CreateObject("Later");
  later.AddComponent<Canvas>();
  // Created last but on a canvas with the default order, so it stays below the blocker on order 5.
  AddImage("later image", {500, 1000}, {50, 50}, &later.transform());
  EXPECT_EQ(RaycastInterface(rt, {500, 1000})->gameObject().name(), "blocker");
  EXPECT_FALSE(ClickInterfaceAt(rt, {500, 1000})) << "the blocker has no button";
  EXPECT_EQ(frontClicks, 1);
}

}  // namespace
}  // namespace zt::engine
