// Which animal hangs next: the draw lists and the drawing rule, the one-kind event's
// draw, and the numbering properties both clients publish. Pure functions of a random
// source and the match state, so every rule can be checked with a scripted sequence.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>

#include "engine/random.h"

namespace zt::match {

inline constexpr std::array<int, 34> kMainAnimalList = {
    0,  1,  4,  5,  6,  8,  9,  10, 17, 20, 28, 34, 35, 36, 39, 42, 43,
    44, 52, 53, 54, 55, 56, 77, 78, 80, 84, 85, 86, 87, 88, 89, 90, 91};
// The main list without 0 and 85.
inline constexpr std::array<int, 32> kChangeAnimalList = {
    1,  4,  5,  6,  8,  9,  10, 17, 20, 28, 34, 35, 36, 39, 42, 43,
    44, 52, 53, 54, 55, 56, 77, 78, 80, 84, 86, 87, 88, 89, 90, 91};
inline constexpr std::array<int, 3> kRareAnimalList = {14, 27, 30};
inline constexpr std::array<int, 8> kDinosaurAnimalList = {92, 93, 94, 95, 96, 97, 98, 99};
// Big or awkward animals that are usually swapped once the tower is tall.
inline constexpr std::array<int, 6> kRedrawAnimalSet = {0, 2, 40, 75, 85, 86};

// Placements from which the re-draw set applies, and the dinosaur second draw.
inline constexpr int kRedrawMinScore = 9;
inline constexpr int kDinosaurRedrawMinScore = 8;
// Every event except the dinosaur one hangs only this animal (the cow).
inline constexpr int kEventAnimalNumber = 20;
inline constexpr const char* kDinosaurEventId = "dinosaur";
inline constexpr const char* kOneKindEventId = "onekind";

// The first event template list of the match controller; the one-kind event draws an
// index into it, and the entry at kOneKindShrinkGroundIndex shrinks the ground.
inline constexpr int kOneKindEventTemplateCount = 10;
inline constexpr int kOneKindShrinkGroundIndex = 6;

// Player properties by which two clients agree on the numbering.
inline constexpr const char* kAnimalPublishVersionKey = "animalPublishVersion";
inline constexpr const char* kAnimalBoxNumberKey = "animalBoxNumber";
inline constexpr int kAnimalPublishVersion = 4;
inline constexpr int kAnimalBoxNumber = 3;

struct DrawContext {
  int score = 0;                      // animals placed in this match
  bool isAnimalChangingTurn = false;  // this draw replaces the hanging animal
  int previousAnimalNum = -1;         // the number the change action replaced
  bool isEventMatch = false;          // Event mode, or a Friend match marked as an event
  std::string eventID;
};

// A uniform integer in [min, max), the only thing the draw asks of its random source.
using RandomRange = std::function<int(int min, int max)>;

int DrawAnimalNumber(const RandomRange& range, const DrawContext& context);
int DrawAnimalNumber(engine::Random& random, const DrawContext& context);

// The one-kind event's animal: an index into the event template list.
int DrawOneKindEventAnimalNumber(engine::Random& random);
constexpr bool OneKindIndexShrinksGround(int index) { return index == kOneKindShrinkGroundIndex; }

// "animal" followed by the number.
std::string AnimalTemplateName(int animalNum);

// Every number any draw list, the event rules or the one-kind event can give.
std::span<const int> DrawableAnimalNumbers();

}  // namespace zt::match
