// The ground variant the room's master client picks at the match start: none, a shrunk
// ground or the ice ground. A pure function of the match's settings and a random
// generator, so the whole table of cases can be checked without a scene.
#pragma once

#include <string_view>

#include "core/config/game_mode.h"
#include "engine/random.h"

namespace zt::match {

struct GroundDecisionInput {
  core::GameModeType gameMode = core::GameModeType::Rate;
  bool isEventFriendBattle = false;   // QZMrxConfig.isEventFriendBattle
  std::string_view eventID;           // QZMrxConfig.eventID
  std::string_view friendWord;        // QZMrxConfig.friendWord
  int ratedRating = 1500;             // obscured "Rating_Season7"
  int iceModeRandomNumber = 3;        // QZMrxConfig.iceModeRandomNumber (N)
  float iceGroundFriction = 0.0003f;  // QZMrxConfig.iceGroundFriction
  bool legacyNaming = false;          // the opponent publishes no animal names
  bool doEventShrinkGround = false;   // one-kind event that drew the shrinking set
};

enum class GroundChoiceKind { Normal, Shrink, Ice };

struct GroundChoice {
  GroundChoiceKind kind = GroundChoiceKind::Normal;
  float scaleX = 0.0f;    // Shrink: ShrinkGround2(scaleX, scaleY)
  float scaleY = 0.0f;
  float friction = 0.0f;  // Ice: SetIceModeGround(friction)
};

// Draws from `random` in a fixed order (the ice draw, then the shrink draws) so a seeded
// generator repeats the decision.
GroundChoice DecideGround(const GroundDecisionInput& input, engine::Random& random);

// Keyword options of a friend room.
bool KeywordAsksSmallGround(std::string_view friendWord);
bool KeywordAsksNormalGround(std::string_view friendWord);

}  // namespace zt::match
