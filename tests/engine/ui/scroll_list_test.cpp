// Scrolling by the player: a drag follows the pointer, coasts after the release on frame
// time and stops at the ends; the wheel steps; a press becomes a drag only past a tap's
// wobble; and a list covered by another element does not scroll.
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_scroll.h"
#include "engine/ui/scroll_list.h"

namespace zt::engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 1000 x 2000 screen; a panel with a list whose window is 800 x 1000 pixels below the
// list's top at (500, 1500), and content `contentHeight` tall (2000 more than the window by default).
struct ListScreen {
  explicit ListScreen(float contentHeight = 3000.0f, float canvasScale = 1.0f) {
    rt.SetScreenSize({1000, 2000});
    GameObject& canvasObject = rt.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    canvasObject.transform().SetLocalScale({canvasScale, canvasScale});
    GameObject& panelObject = rt.CreateObject("Panel", &canvasObject.transform());
    panelObject.transform().SetPosition({500, 1000});
    panel = panelObject.AddComponent<Image>();
    panel->size = Vec2{1000, 2000} * (1.0f / canvasScale);
    GameObject& listObject = rt.CreateObject("List", &panelObject.transform());
    listObject.transform().SetPosition({500, 1500});
    list = listObject.AddComponent<ScrollList>();
    list->SetExtent({{0, -500.0f / canvasScale}, Vec2{800, 1000} * (1.0f / canvasScale)},
                    {800, contentHeight / canvasScale});
    GameObject& rowObject = rt.CreateObject("Row", &listObject.transform());
    rowObject.transform().SetPosition({500, 1400});
    row = rowObject.AddComponent<Image>();
    row->size = Vec2{800, 100} * (1.0f / canvasScale);
    rt.Tick(kFrame);
  }
  // A drag of `frames` frames moving `perFrame` pixels each, released at once.
  void Fling(Vec2 perFrame, int frames) {
    ASSERT_TRUE(list->BeginDrag());
    for (int i = 0; i < frames; ++i) {
      list->Drag(perFrame);
      rt.Tick(kFrame);
    }
    list->EndDrag();
  }
  float offset() const { return list->scrollOffset().y; }

  Runtime rt;
  Image* panel;
  ScrollList* list;
  Image* row;
};

TEST(ScrollListDrag, FollowsThePointerInLayoutUnitsOfAScaledCanvas) {
  for (float scale : {1.0f, 0.5f}) {
    ListScreen s(3000.0f, scale);
    ASSERT_TRUE(s.list->BeginDrag());
    s.list->Drag({0, 200});  // the finger goes up: the content follows it up
    EXPECT_NEAR(s.offset(), 200.0f / scale, 0.01f) << scale;
    EXPECT_NEAR(s.list->verticalNormalizedPosition(), 0.9f, 1e-4f) << scale;
    s.list->Drag({0, -50});
    EXPECT_NEAR(s.offset(), 150.0f / scale, 0.01f) << scale;
    s.list->Drag({300, 0});  // not a horizontal list
    EXPECT_NEAR(s.list->horizontalNormalizedPosition(), 0.0f, 1e-6f) << scale;
  }
}

TEST(ScrollListDrag, ARaisedFingerLeavesTheListCoastingToRestOnFrameTime) {
  ListScreen s;
  s.Fling({0, 20}, 10);  // 1200 pixels a second
  const float released = s.offset();
  EXPECT_NEAR(released, 200.0f, 0.01f);
  const float speed = s.list->velocity().y;
  EXPECT_GT(speed, 600.0f);
  EXPECT_LE(speed, 1200.0f);
  s.rt.Tick(kFrame);
  EXPECT_GT(s.offset(), released);
  EXPECT_LT(s.list->velocity().y, speed);
  // No frames, no coasting: the list moves on the game's clock only.
  const float before = s.offset();
  s.rt.Tick(0.0f);
  EXPECT_EQ(s.offset(), before);
  s.rt.Advance(10.0f);
  EXPECT_EQ(s.list->velocity(), Vec2{});
  // It coasted by about speed / ln(1 / rate), well short of the end.
  const float coasted = s.offset() - released;
  EXPECT_NEAR(coasted, speed / std::log(1.0f / s.list->decelerationRate), speed * 0.1f);
  EXPECT_LT(s.offset(), 2000.0f);
}

TEST(ScrollListDrag, AFingerHeldStillBeforeItsReleaseLeavesTheListAtRest) {
  ListScreen s;
  ASSERT_TRUE(s.list->BeginDrag());
  for (int i = 0; i < 10; ++i) {
    s.list->Drag({0, 20});
    s.rt.Tick(kFrame);
  }
  for (int i = 0; i < 30; ++i) s.rt.Tick(kFrame);  // half a second without moving
  s.list->EndDrag();
  const float released = s.offset();
  s.rt.Advance(1.0f);
  EXPECT_EQ(s.offset(), released);
}

TEST(ScrollListDrag, StopsDeadAtEitherEnd) {
  struct Case {
    const char* name;
    Vec2 perFrame;
    float endOffset;
    float endNormalized;
  };
  const Case cases[] = {
      {"flung to the bottom", {0, 300}, 2000.0f, 0.0f},
      {"pulled past the top", {0, -300}, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    ListScreen s;
    if (c.endNormalized == 1.0f) s.list->SetVerticalNormalizedPosition(0.5f);
    s.Fling(c.perFrame, 6);
    s.rt.Advance(3.0f);
    EXPECT_NEAR(s.offset(), c.endOffset, 0.01f) << c.name;
    EXPECT_EQ(s.list->verticalNormalizedPosition(), c.endNormalized) << c.name;
    EXPECT_EQ(s.list->velocity(), Vec2{}) << c.name;
  }
}

TEST(ScrollListDrag, ContentThatFitsItsWindowDoesNotMove) {
  ListScreen s(600.0f);
  s.Fling({0, 100}, 5);
  s.rt.Advance(1.0f);
  EXPECT_EQ(s.list->verticalNormalizedPosition(), 1.0f);
  EXPECT_EQ(s.offset(), 0.0f);
  EXPECT_TRUE(s.list->Wheel(-3));
  EXPECT_EQ(s.offset(), 0.0f);
}

TEST(ScrollListWheel, EachNotchStepsAndStopsCoasting) {
  ListScreen s;
  s.list->wheelStep = 150.0f;
  EXPECT_TRUE(s.list->Wheel(1));  // already at the top
  EXPECT_EQ(s.offset(), 0.0f);
  EXPECT_TRUE(s.list->Wheel(-2));  // towards the player: further down the list
  EXPECT_NEAR(s.offset(), 300.0f, 0.01f);
  s.Fling({0, 20}, 10);
  EXPECT_TRUE(s.list->Wheel(1));
  EXPECT_EQ(s.list->velocity(), Vec2{});
  EXPECT_TRUE(s.list->Wheel(-100));
  EXPECT_EQ(s.offset(), 2000.0f);
  s.list->interactable = false;
  EXPECT_FALSE(s.list->Wheel(5));
  EXPECT_FALSE(s.list->BeginDrag());
  EXPECT_EQ(s.offset(), 2000.0f);
}

TEST(ScrollListAtPoint, AnItemOrThePanelUnderTheListLeadsToItAndACoverDoesNot) {
  ListScreen s;
  EXPECT_EQ(ScrollListAt(s.rt, {500, 1400}), s.list);  // on a row
  EXPECT_EQ(ScrollListAt(s.rt, {500, 1100}), s.list);  // between rows, on the panel
  EXPECT_EQ(ScrollListAt(s.rt, {500, 300}), nullptr);  // below its window
  GameObject& cover = s.rt.CreateObject("Cover", &s.panel->gameObject().transform());
  cover.transform().SetPosition({500, 1200});
  cover.AddComponent<Image>()->size = {1000, 400};
  EXPECT_EQ(ScrollListAt(s.rt, {500, 1200}), nullptr);
  EXPECT_EQ(ScrollListAt(s.rt, {500, 1450}), s.list);
  s.list->gameObject().SetActive(false);
  EXPECT_EQ(ScrollListAt(s.rt, {500, 1450}), nullptr);
}

TEST(PointerScrollGesture, APressBecomesADragOnlyPastATapsWobble) {
  ListScreen s;
  PointerScroll gesture;
  const float slop = PointerScroll::TapSlop(s.rt);
  gesture.Press(s.rt, {500, 1400});
  EXPECT_FALSE(gesture.Move(s.rt, {500, 1400 + slop * 0.5f}));
  EXPECT_FALSE(gesture.Release(s.rt, {500, 1400 + slop * 0.5f}));  // a tap: the press clicks
  EXPECT_EQ(s.offset(), 0.0f);

  gesture.Press(s.rt, {500, 1400});
  EXPECT_TRUE(gesture.Move(s.rt, {500, 1400 + slop + 50}));
  EXPECT_TRUE(s.list->dragging());
  EXPECT_NEAR(s.offset(), slop + 50, 0.01f);
  EXPECT_TRUE(gesture.Release(s.rt, {500, 1400 + slop + 60}));  // a drag: the press clicks nothing
  EXPECT_FALSE(s.list->dragging());
  EXPECT_NEAR(s.offset(), slop + 60, 0.01f);

  gesture.Press(s.rt, {500, 300});  // off the list: nothing to drag
  EXPECT_FALSE(gesture.Move(s.rt, {500, 700}));
  EXPECT_FALSE(gesture.Release(s.rt, {500, 700}));
}

TEST(PointerScrollGesture, ATouchCatchesACoastingList) {
  ListScreen s;
  s.Fling({0, 30}, 10);
  ASSERT_GT(s.list->velocity().y, 0.0f);
  PointerScroll gesture;
  gesture.Press(s.rt, {500, 1400});
  EXPECT_EQ(s.list->velocity(), Vec2{});
  const float caught = s.offset();
  s.rt.Advance(0.5f);
  EXPECT_EQ(s.offset(), caught);
  EXPECT_FALSE(gesture.Release(s.rt, {500, 1400}));
}

TEST(PointerScrollGesture, TheWheelScrollsTheListUnderThePointerOnly) {
  ListScreen s;
  EXPECT_TRUE(PointerScroll::Wheel(s.rt, {500, 1400}, -1));
  EXPECT_NEAR(s.offset(), s.list->wheelStep, 0.01f);
  EXPECT_FALSE(PointerScroll::Wheel(s.rt, {500, 300}, -1));
  EXPECT_NEAR(s.offset(), s.list->wheelStep, 0.01f);
}

}  // namespace
}  // namespace zt::engine
