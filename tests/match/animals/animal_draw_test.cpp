/*
 * Tests the animal draw with two kinds of random source. A scripted one hands back chosen values
 * and checks the bounds of each request, which fixes the order of the rules and how many numbers
 * they use. A seeded generator then runs many draws to check rates, ranges and that a replaced
 * animal does not come straight back. Helper functions turn an animal number into its index in a
 * list, so that a script can be read as a row of animals.
 */
#include "match/animals/animal_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace zt::match {
namespace {

// One expected call of the random source: its bounds and the value to hand back.
struct Call {
  // max is exclusive: {0, 34, v} asks for an index from 0 to 33.
  int min, max, value;
};

// Hands out a scripted sequence and fails the test when the draw asks for anything else.
class ScriptedRange {
 public:
  explicit ScriptedRange(std::vector<Call> calls) : calls_(calls.begin(), calls.end()) {}
  // The returned function holds `this`, so the script object must outlive it. Wrong bounds fail
  // the test but the scripted value is still returned, so the later steps are compared too.
  RandomRange fn() {
    return [this](int min, int max) {
      if (calls_.empty()) {
        ADD_FAILURE() << "unexpected extra draw in [" << min << ", " << max << ")";
        // min lies in the requested range, so the draw can run to its end after the failure is
        // noted.
        return min;
      }
      const Call c = calls_.front();
      calls_.pop_front();
      EXPECT_EQ(min, c.min);
      EXPECT_EQ(max, c.max) << "drew from a list of the wrong length";
      return c.value;
    };
  }
  size_t left() const { return calls_.size(); }

 private:
  std::deque<Call> calls_;
};

// A number missing from the list fails the test and returns the length of the list, one past its
// last index. EXPECT is used because ASSERT cannot return from a function with a result.
template <size_t N>
int IndexIn(const std::array<int, N>& list, int num) {
  const auto it = std::find(list.begin(), list.end(), num);
  EXPECT_NE(it, list.end()) << num << " is not in the list";
  return static_cast<int>(it - list.begin());
}

// The list lengths are written out instead of taken from the lists, so a list that gains or loses
// an entry shows up as a wrong bound.
Call Main(int num) { return {0, 34, IndexIn(kMainAnimalList, num)}; }
Call Change(int num) { return {0, 32, IndexIn(kChangeAnimalList, num)}; }
Call Rare(int num) { return {0, 3, IndexIn(kRareAnimalList, num)}; }
Call Dino(int num) { return {0, 8, IndexIn(kDinosaurAnimalList, num)}; }
// 0 keeps the animal and 1 to 5 draw again, so five in six are replaced.
Call Redraw(int roll) { return {0, 6, roll}; }
// Only a roll of 0 brings a rare animal.
Call RareRoll(int roll) { return {0, 100, roll}; }

// The values go into DrawContext by position, so their order must follow its fields. A previous
// number of -1 stands for no replaced animal.
DrawContext Ctx(int score, bool changing = false, int previous = -1, bool event = false, std::string id = {}) {
  return {score, changing, previous, event, std::move(id)};
}

struct Case {
  const char* name;
  DrawContext context;
  std::vector<Call> script;
  int expected;
};

TEST(AnimalDraw, FollowsTheRulesStepByStep) {
  // Scripts list the draws in rule order: the main or change list, the six-way roll from score 9
  // for animals in the re-draw set, the rare roll, then the event. In the cow event at score 9, 0
  // is rolled away to 8, the rare roll makes it 14 and the event still turns it into the cow. On a
  // change turn a result equal to the replaced number is drawn again until it differs, with no new
  // rare roll: 42, 42, 42, then 5.
  const Case cases[] = {
      {"score 8 never re-draws", Ctx(8), {Main(0), RareRoll(1)}, 0},
      {"score 9 re-draws on rolls 1..5", Ctx(9), {Main(0), Redraw(3), Change(42), RareRoll(5)}, 42},
      {"score 9 keeps on roll 0", Ctx(9), {Main(0), Redraw(0), RareRoll(7)}, 0},
      {"85 is in the re-draw set", Ctx(12), {Main(85), Redraw(5), Change(1), RareRoll(99)}, 1},
      {"the re-draw happens once and may repeat", Ctx(9, true, 5), {Change(86), Redraw(1), Change(86), RareRoll(3)}, 86},
      {"an animal outside the set is kept", Ctx(30), {Main(43), RareRoll(50)}, 43},
      {"rare replaces a re-drawn animal", Ctx(9), {Main(0), Redraw(2), Change(42), RareRoll(0), Rare(30)}, 30},
      {"rare at any score", Ctx(0), {Main(1), RareRoll(0), Rare(14)}, 14},
      {"a rare animal is never re-drawn", Ctx(40), {Main(5), RareRoll(0), Rare(27)}, 27},
      {"the change turn uses the change list", Ctx(0, true, 0), {Change(91), RareRoll(1)}, 91},
      {"change never repeats the replaced number", Ctx(3, true, 42),
       {Change(42), RareRoll(1), Change(42), Change(42), Change(5)}, 5},
      {"a rare draw equal to the replaced number is re-drawn", Ctx(3, true, 14),
       {Change(9), RareRoll(0), Rare(14), Change(88)}, 88},
      {"the event flag alone decides", Ctx(20, false, -1, false, "dinosaur"), {Main(43), RareRoll(1)}, 43},
      {"dinosaur before 8 placements keeps 98", Ctx(7, false, -1, true, "dinosaur"),
       {Main(4), RareRoll(1), Dino(98)}, 98},
      {"dinosaur at 8 re-draws 98, maybe to 98", Ctx(8, false, -1, true, "dinosaur"),
       {Main(4), RareRoll(1), Dino(98), Dino(98)}, 98},
      {"dinosaur at 8 re-draws 92 once", Ctx(8, false, -1, true, "dinosaur"),
       {Main(4), RareRoll(1), Dino(92), Dino(92)}, 92},
      {"dinosaur re-draw gives another", Ctx(15, false, -1, true, "dinosaur"),
       {Main(4), RareRoll(1), Dino(92), Dino(93)}, 93},
      {"other dinosaurs stay", Ctx(15, false, -1, true, "dinosaur"), {Main(4), RareRoll(1), Dino(95)}, 95},
      {"the event replaces the rare animal", Ctx(15, false, -1, true, "dinosaur"),
       {Main(4), RareRoll(0), Rare(27), Dino(96)}, 96},
      {"steps 1-3 still run in a cow event", Ctx(9, false, -1, true, "cow2023"),
       {Main(0), Redraw(4), Change(8), RareRoll(0), Rare(14)}, kEventAnimalNumber},
      {"one-kind event hangs the cow", Ctx(2, false, -1, true, "onekind"), {Main(55), RareRoll(9)}, 20},
      {"change in a cow event gives a change-list animal", Ctx(5, true, 20, true, "cow2023"),
       {Change(36), RareRoll(4), Change(20), Change(77)}, 77},
      {"change in a dinosaur event leaves the dinosaurs", Ctx(5, true, 95, true, "dinosaur"),
       {Change(36), RareRoll(4), Dino(95), Change(10)}, 10},
      {"change in an event keeps a different animal", Ctx(5, true, 42, true, "cow2023"),
       {Change(36), RareRoll(4)}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRange script(c.script);
    EXPECT_EQ(DrawAnimalNumber(script.fn(), c.context), c.expected);
    // The script itself notices only extra draws, so leftovers have to be checked here.
    EXPECT_EQ(script.left(), 0u) << "the draw used fewer random numbers than the rules ask";
  }
}

// Comparing vectors checks the order as well, on which the indexes depend.
TEST(AnimalDraw, ChangeListIsTheMainListWithout0And85) {
  std::vector<int> expected;
  for (int n : kMainAnimalList)
    if (n != 0 && n != 85) expected.push_back(n);
  EXPECT_EQ(std::vector<int>(kChangeAnimalList.begin(), kChangeAnimalList.end()), expected);
}

TEST(AnimalDraw, RareRateIsAboutOneInAHundred) {
  engine::Random random(12345);
  constexpr int kDraws = 200000;
  int rare = 0;
  for (int i = 0; i < kDraws; ++i) {
    // Score 3 stays below the re-draw rule, so only the rare roll is at work beside the first
    // draw.
    const int n = DrawAnimalNumber(random, Ctx(3));
    rare += std::find(kRareAnimalList.begin(), kRareAnimalList.end(), n) != kRareAnimalList.end();
  }
  // Expected 2000, standard deviation about 45.
  EXPECT_GT(rare, 1700);
  // The limits lie 300 from the expected count, more than six standard deviations, and the fixed
  // seed gives the same count on every run.
  EXPECT_LT(rare, 2300);
}

TEST(AnimalDraw, RedrawSetThinsOutFromTheNinthPlacement) {
  // Each score starts from the same seed. A 0 that is re-drawn comes from the change list, which
  // lacks 0, so it cannot return.
  auto count0 = [](int score) {
    engine::Random random(777);
    int zeros = 0;
    for (int i = 0; i < 100000; ++i) zeros += DrawAnimalNumber(random, Ctx(score)) == 0;
    return zeros;
  };
  // 1/34 * 0.99 of draws at score 8 (about 2912), a sixth of that at score 9 (about 485).
  const int at8 = count0(8), at9 = count0(9);
  // The standard deviations are about 53 and 22, so each band leaves at least five of them on
  // either side, and the two bands stay far apart.
  EXPECT_GT(at8, 2600);
  EXPECT_LT(at8, 3250);
  EXPECT_GT(at9, 370);
  EXPECT_LT(at9, 610);
}

TEST(AnimalDraw, SeededDrawsStayInTheirLists) {
  engine::Random random(99);
  const std::set<int> drawable(DrawableAnimalNumbers().begin(), DrawableAnimalNumbers().end());
  // The remainders walk through all 32 change animals as the replaced one and through scores 0 to
  // 19, on both sides of the re-draw limit. ASSERT ends the test at the first bad draw instead of
  // printing thousands.
  for (int i = 0; i < 20000; ++i) {
    const int previous = kChangeAnimalList[static_cast<size_t>(i % 32)];
    const int n = DrawAnimalNumber(random, Ctx(i % 20, true, previous));
    ASSERT_NE(n, previous);
    ASSERT_TRUE(drawable.count(n)) << n;
    // Changing the event's cow must lead out of the event, to an animal of the change list.
    const int cow = DrawAnimalNumber(random, Ctx(i % 20, true, kEventAnimalNumber, true, "cow2021"));
    ASSERT_NE(cow, kEventAnimalNumber);
    ASSERT_NE(std::find(kChangeAnimalList.begin(), kChangeAnimalList.end(), cow), kChangeAnimalList.end());
    const int dino = DrawAnimalNumber(random, Ctx(i % 20, false, -1, true, "dinosaur"));
    ASSERT_GE(dino, 92);
    ASSERT_LE(dino, 99);
  }
}

TEST(AnimalDraw, OneKindEventDrawsEveryTemplateIndex) {
  engine::Random random(5);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int n = DrawOneKindEventAnimalNumber(random);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, kOneKindEventTemplateCount);
    seen.insert(n);
  }
  // Every value is already known to be in range, so a set of full size means that each index came
  // up.
  EXPECT_EQ(static_cast<int>(seen.size()), kOneKindEventTemplateCount);
  for (int i = 0; i < kOneKindEventTemplateCount; ++i) EXPECT_EQ(OneKindIndexShrinksGround(i), i == 6);
}

TEST(AnimalDraw, TemplateNameIsAnimalAndTheNumber) {
  EXPECT_EQ(AnimalTemplateName(0), "animal0");
  EXPECT_EQ(AnimalTemplateName(99), "animal99");
}

}  // namespace
}  // namespace zt::match
