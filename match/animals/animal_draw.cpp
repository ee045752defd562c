/*
 * Chooses the number of the next animal and lists every number that can be chosen. The draw runs
 * as a chain in which a later rule overrides an earlier one: base list, high-score swap, rare
 * animal, event, and last the ban on repeating a replaced animal. How many random values it takes
 * depends on the path, so a scripted source must follow the same order.
 */
#include "match/animals/animal_draw.h"

#include <algorithm>
#include <vector>

namespace zt::match {

namespace {

template <size_t N>
int Pick(const RandomRange& range, const std::array<int, N>& list) {
  // The upper bound is exclusive, so N itself is never used as an index.
  return list[static_cast<size_t>(range(0, static_cast<int>(N)))];
}

template <size_t N>
bool Contains(const std::array<int, N>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The size is the sum of the list lengths, 56 in all, and must change along with them. Numbers may
// repeat, as 20 does.
constexpr std::array<int, 34 + 3 + 8 + kOneKindEventTemplateCount + 1> BuildDrawable() {
  std::array<int, 34 + 3 + 8 + kOneKindEventTemplateCount + 1> all{};
  size_t n = 0;
  for (int v : kMainAnimalList) all[n++] = v;  // the change list is a subset of it
  for (int v : kRareAnimalList) all[n++] = v;
  for (int v : kDinosaurAnimalList) all[n++] = v;
  for (int i = 0; i < kOneKindEventTemplateCount; ++i) all[n++] = i;
  all[n++] = kEventAnimalNumber;
  return all;
}

constexpr auto kDrawable = BuildDrawable();

}  // namespace

int DrawAnimalNumber(const RandomRange& range, const DrawContext& context) {
  const bool changing = context.isAnimalChangingTurn;
  int num = changing ? Pick(range, kChangeAnimalList) : Pick(range, kMainAnimalList);

  // At a high score, a listed animal is swapped five times in six. The random value is taken only
  // when the first two tests pass.
  if (context.score >= kRedrawMinScore && Contains(kRedrawAnimalSet, num) && range(0, 6) != 0)
    num = Pick(range, kChangeAnimalList);

  // After the re-draw on purpose: a rare animal is never swapped away.
  if (range(0, 100) == 0) num = Pick(range, kRareAnimalList);

  if (context.isEventMatch) {
    if (context.eventID == kDinosaurEventId) {
      num = Pick(range, kDinosaurAnimalList);
      if (context.score >= kDinosaurRedrawMinScore && (num == 98 || num == 92))
        num = Pick(range, kDinosaurAnimalList);
    } else {
      num = kEventAnimalNumber;
    }
  }

  // The change list has many entries, so this ends after a few draws at most.
  if (changing)
    while (num == context.previousAnimalNum) num = Pick(range, kChangeAnimalList);
  return num;
}

int DrawAnimalNumber(engine::Random& random, const DrawContext& context) {
  return DrawAnimalNumber([&random](int min, int max) { return random.Range(min, max); }, context);
}

int DrawOneKindEventAnimalNumber(engine::Random& random) {
  return random.Range(0, kOneKindEventTemplateCount);
}

std::string AnimalTemplateName(int animalNum) { return "animal" + std::to_string(animalNum); }

std::span<const int> DrawableAnimalNumbers() { return kDrawable; }

}  // namespace zt::match
