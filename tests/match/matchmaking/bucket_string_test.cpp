/*
 * Checks how a rating, the number of failed searches, the game mode and the stored preferences
 * lead to the name of a matchmaking bucket. The rated, event and friend rules are first called
 * directly with plain arguments. Where a rating may go to one of two buckets, the draw is repeated
 * with a seeded generator and the set of names seen is compared. The last group writes to the
 * stores and the configuration of a phone runtime and goes through MatchmakingInputsOf and
 * BucketString, which shows which stored values count in each mode.
 */
#include "match/matchmaking/bucket_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "core/config/device_fixture.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/random.h"

namespace zt::match {
namespace {

namespace keys = core::keys;
using Outcomes = std::set<std::string>;

// Enough seeded draws that a fair coin shows both sides (the chance it does not is 2^-63).
constexpr int kDraws = 64;

// Makes one generator and draws from it kDraws times; the set drops repeats. A result of {M, MH}
// therefore says that both names came up and no third one did, and a set of one says that the
// rating leaves no choice. The fixed seed gives the same draws on each run.
template <class Draw>
Outcomes Collect(Draw draw, uint64_t seed = 1) {
  engine::Random random(seed);
  Outcomes seen;
  for (int i = 0; i < kDraws; ++i) seen.insert(draw(random));
  return seen;
}

Outcomes RatedOutcomes(int rating, int c) {
  return Collect([&](engine::Random& r) { return RatedBucket(rating, c, r); });
}

// In rising order of rating. The middle bucket has no suffix and its name begins the other four,
// so the tests compare whole names.
const std::string L = "ZipTumble10_Season7_low";
const std::string M = "ZipTumble10_Season7";
const std::string MH = "ZipTumble10_Season7_midhigh";
const std::string H = "ZipTumble10_Season7_high";
const std::string SH = "ZipTumble10_Season7_shigh";

// ---- rated ---------------------------------------------------------------------------

// The buckets a rating can reach after 0, 2 and 4 failed searches; 1 must match 0 and 3
// must match 2.
struct RatedCase {
  int rating;
  Outcomes fresh;
  Outcomes widened;
  Outcomes widest;
};

TEST(RatedBucket, EveryBandBoundaryByFailedSearches) {
  // The ratings stand in pairs on both sides of an edge, such as 1399 and 1400. Failed searches
  // mostly move a player towards the middle: 1301 goes up from low, 1650 comes down from midhigh,
  // and 2100 holds on to shigh until the fourth failure. INT_MIN and INT_MAX show that the outer
  // bands have no end.
  const RatedCase cases[] = {
      {INT_MIN, {L}, {L}, {L}},
      {0, {L}, {L}, {L}},
      {1300, {L}, {L}, {L}},
      {1301, {L}, {M}, {M}},
      {1399, {L}, {M}, {M}},
      {1400, {M}, {M}, {M}},
      {1500, {M}, {M}, {M}},
      {1539, {M}, {M}, {M}},
      {1540, {M, MH}, {M}, {M}},
      {1649, {M, MH}, {M}, {M}},
      {1650, {MH}, {M}, {M}},
      {1749, {MH}, {M}, {M}},
      {1750, {MH}, {MH}, {MH}},
      {1799, {MH}, {MH}, {MH}},
      {1800, {MH, H}, {MH}, {MH}},
      {1899, {MH, H}, {MH}, {MH}},
      {1900, {H}, {MH}, {MH}},
      {1999, {H}, {MH}, {MH}},
      {2000, {H, SH}, {H, SH}, {H}},
      {2099, {H, SH}, {H, SH}, {H}},
      {2100, {SH}, {SH}, {H}},
      {INT_MAX, {SH}, {SH}, {H}},
  };
  for (const RatedCase& c : cases) {
    SCOPED_TRACE(c.rating);
    EXPECT_EQ(RatedOutcomes(c.rating, 0), c.fresh);
    EXPECT_EQ(RatedOutcomes(c.rating, 1), c.fresh);
    EXPECT_EQ(RatedOutcomes(c.rating, 2), c.widened);
    EXPECT_EQ(RatedOutcomes(c.rating, 3), c.widened);
    EXPECT_EQ(RatedOutcomes(c.rating, 4), c.widest);
    // A count far above 4 must change nothing more.
    EXPECT_EQ(RatedOutcomes(c.rating, 25), c.widest);
  }
}

TEST(RatedBucket, HowThePlayersOfTheExamplesMove) {
  // 1545: either bucket on the first two searches, only the middle one from the third on.
  EXPECT_EQ(RatedOutcomes(1545, 0), (Outcomes{M, MH}));
  EXPECT_EQ(RatedOutcomes(1545, 1), (Outcomes{M, MH}));
  // Rating 1545 lies between 1540 and 1649, where a fresh search may land in two buckets; from a
  // count of 2 the choice is gone and stays gone.
  for (int c = 2; c < 8; ++c) EXPECT_EQ(RatedOutcomes(1545, c), Outcomes{M}) << c;
  // 1300 always low; 1301 low only until the count reaches 2.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(RatedOutcomes(1300, c), Outcomes{L}) << c;
  EXPECT_EQ(RatedOutcomes(1301, 1), Outcomes{L});
  EXPECT_EQ(RatedOutcomes(1301, 2), Outcomes{M});
  // 2050 needs four restarts before it is in "_high" for certain.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(RatedOutcomes(2050, c), (Outcomes{H, SH})) << c;
  EXPECT_EQ(RatedOutcomes(2050, 4), Outcomes{H});
}

// Two generators with the same seed are drawn in step. The sequences must match, and both buckets
// must turn up within the 16 draws, so the bucket is drawn anew at each call and not settled once.
TEST(RatedBucket, EachConnectionDrawsAgainFromTheGivenGenerator) {
  engine::Random a(42);
  engine::Random b(42);
  std::vector<std::string> first;
  std::vector<std::string> second;
  for (int i = 0; i < 16; ++i) {
    first.push_back(RatedBucket(1600, 0, a));
    second.push_back(RatedBucket(1600, 0, b));
  }
  EXPECT_EQ(first, second);  // the runtime's seed decides, not a clock
  EXPECT_EQ((Outcomes(first.begin(), first.end())), (Outcomes{M, MH}));
}

// ---- event ---------------------------------------------------------------------------

TEST(EventBucket, BandsOfTheEventRating) {
  // The expected names are put together as "Event_", the event's id and the band.
  const std::string E = "Event_dinosaur";
  const struct {
    int rating;
    Outcomes buckets;
  } cases[] = {
      {INT_MIN, {E + "1150under"}},
      {1150, {E + "1150under"}},
      {1151, {E + "1550under"}},
      {1500, {E + "1550under"}},
      {1550, {E + "1550under"}},
      {1551, {E + "1800under"}},
      {1800, {E + "1800under"}},
      {1801, {E + "1800under", E + "1800over"}},
      {1900, {E + "1800under", E + "1800over"}},
      {1901, {E + "1800over"}},
      {INT_MAX, {E + "1800over"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rating);
    EXPECT_EQ(Collect([&](engine::Random& r) { return EventBucket(c.rating, "dinosaur", r); }), c.buckets);
  }
  // The generator needs no chosen seed here, since 1000 lies in a band with one bucket and the
  // draw cannot alter the name.
  engine::Random random;
  EXPECT_EQ(EventBucket(1000, "ice", random), "Event_ice1150under");
}

// ---- friend --------------------------------------------------------------------------

TEST(FriendBucket, PrefixKeywordAndTheEventMark) {
  // The name is prefix, "season7room", keyword and, for an event battle, "event", with nothing
  // random in it, so two friends with the same settings get the same name. An empty keyword is
  // accepted and adds nothing.
  EXPECT_EQ(FriendBucket("ZipTumble10", "neko", false), "ZipTumble10season7roomneko");
  EXPECT_EQ(FriendBucket("ZipTumble10", "neko", true), "ZipTumble10season7roomnekoevent");
  EXPECT_EQ(FriendBucket("ZT12", "neko", false), "ZT12season7roomneko");
  EXPECT_EQ(FriendBucket("ZipTumble10", "", false), "ZipTumble10season7room");
  EXPECT_NE(FriendBucket("ZipTumble10", "neko", false), FriendBucket("ZipTumble10", "inu", false));
}

// ---- from the stores, by mode ---------------------------------------------------------

struct BucketWorld {
  std::unique_ptr<engine::Runtime> rt = core::testing::MakePhone();
  platform::Stores& stores() { return core::StoresOf(*rt); }
  core::QZMrxConfig& config() { return core::QZMrxConfig::Instance(*rt); }
  // The inputs are gathered again at each call, so a test can write a preference and see its
  // effect in the next Bucket call. The draw uses the runtime's own generator.
  std::string Bucket(int reconnectcount = 0) { return BucketString(MatchmakingInputsOf(*rt, reconnectcount), rt->random()); }
};

TEST(BucketString, RatedReadsTheSeason7RatingOnly) {
  BucketWorld w;
  EXPECT_EQ(w.Bucket(), M);  // no rating yet: 1500
  // 1350 lies in the band that starts low and moves to the middle at a count of 2, so one rating
  // shows both that it was read and that the count is passed on.
  keys::Write(w.stores(), keys::RecordKey(keys::Rating, keys::Season7Scope()), 1350);
  // The two ratings of 2500 are decoys: read by mistake, they would give high or shigh instead of
  // low.
  keys::Write(w.stores(), keys::RecordKey(keys::Rating, *keys::SeasonScope(1)), 2500);  // another season's
  keys::Write(w.stores(), keys::RecordKey(keys::Rating, keys::EventScope("dinosaur")), 2500);
  EXPECT_EQ(w.Bucket(0), L);
  EXPECT_EQ(w.Bucket(1), L);
  EXPECT_EQ(w.Bucket(2), M);  // the count widens the bracket
}

TEST(BucketString, EventReadsTheRatingOfItsEvent) {
  BucketWorld w;
  w.config().gameMode = core::GameModeType::Event;
  w.config().eventID = "ice";
  EXPECT_EQ(w.Bucket(), "Event_ice1550under");  // 1500 by default
  keys::Write(w.stores(), keys::RecordKey(keys::Rating, keys::EventScope("ice")), 1000);
  keys::Write(w.stores(), keys::RecordKey(keys::Rating, keys::EventScope("dinosaur")), 2500);
  // With 1000 for its own event the name ends in 1150under; either of the 2500 ratings would give
  // 1800over.
  keys::Write(w.stores(), keys::RecordKey(keys::Rating, keys::Season7Scope()), 2500);
  EXPECT_EQ(w.Bucket(), "Event_ice1150under");
  EXPECT_EQ(w.Bucket(9), "Event_ice1150under");  // failed searches do not count here
}

TEST(BucketString, FriendUsesThePrefixPreferenceAndTheKeyword) {
  BucketWorld w;
  w.config().gameMode = core::GameModeType::Friend;
  // The prefix is left unwritten at first, so the first names also show its default, ZipTumble10.
  keys::Write(w.stores(), keys::roomword, "neko");
  keys::Write(w.stores(), keys::RecordKey(keys::Rating, keys::Season7Scope()), 2500);  // plays no part
  EXPECT_EQ(w.Bucket(), "ZipTumble10season7roomneko");
  EXPECT_EQ(w.Bucket(6), "ZipTumble10season7roomneko");

  w.config().isEventFriendBattle = true;
  const std::string eventRoom = w.Bucket();
  EXPECT_EQ(eventRoom, "ZipTumble10season7roomnekoevent");

  keys::Write(w.stores(), keys::FriendRoomConnectPrefix, "ZipTumble11");
  EXPECT_EQ(w.Bucket(), "ZipTumble11season7roomnekoevent");
  // Taking the event mark away again while the new prefix stays shows that the two settings act
  // independently.
  w.config().isEventFriendBattle = false;
  EXPECT_EQ(w.Bucket(), "ZipTumble11season7roomneko");
}

}  // namespace
}  // namespace zt::match
