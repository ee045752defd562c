/*
 * Turns the game mode, the rating and the number of abandoned searches into the string a client
 * connects with. MatchmakingInputsOf gathers the inputs, BucketString reads the rating under the
 * scope of the mode and passes it to the rated or event builder, which finds a band in an
 * ascending table and may flip a coin. Friend buckets use neither rating nor random numbers.
 */
#include "match/matchmaking/bucket_string.h"

#include <array>
#include <limits>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace zt::match {

namespace {

namespace keys = core::keys;

// One bucket, or a fair coin between two.
struct Choice {
  std::string_view first;
  std::string_view second{};

  // Range leaves out its upper bound, so it yields 0 or 1. With no second bucket the function
  // returns before touching the generator, and the random sequence does not advance.
  std::string Draw(engine::Random& random) const {
    if (second.empty() || random.Range(0, 2) == 0) return std::string(first);
    return std::string(second);
  }
};

constexpr int kNoUpperBound = std::numeric_limits<int>::max();

constexpr std::string_view kLow = "ZipTumble10_Season7_low";
constexpr std::string_view kMid = kRatedBucketBase;
constexpr std::string_view kMidHigh = "ZipTumble10_Season7_midhigh";
constexpr std::string_view kHigh = "ZipTumble10_Season7_high";
constexpr std::string_view kSHigh = "ZipTumble10_Season7_shigh";

// Ratings up to `upTo`, by failed searches: 0 or 1, 2 or 3, 4 and more.
struct RatedBand {
  int upTo;
  Choice fresh;
  Choice widened;
  Choice widest;
};

// Rows must stay in ascending order of upTo, which is inclusive: 1300 is in the first row, 1301 in
// the second. A rating of 1600 falls in the 1649 row and draws kMid or kMidHigh at first, but gets
// kMid from two failed searches on.
constexpr std::array<RatedBand, 10> kRatedBands{{
    {1300, {kLow}, {kLow}, {kLow}},
    {1399, {kLow}, {kMid}, {kMid}},
    {1539, {kMid}, {kMid}, {kMid}},
    {1649, {kMid, kMidHigh}, {kMid}, {kMid}},
    {1749, {kMidHigh}, {kMid}, {kMid}},
    {1799, {kMidHigh}, {kMidHigh}, {kMidHigh}},
    {1899, {kMidHigh, kHigh}, {kMidHigh}, {kMidHigh}},
    {1999, {kHigh}, {kMidHigh}, {kMidHigh}},
    {2099, {kHigh, kSHigh}, {kHigh, kSHigh}, {kHigh}},
    {kNoUpperBound, {kSHigh}, {kSHigh}, {kHigh}},
}};

constexpr int kWidenedFrom = 2;
constexpr int kWidestFrom = 4;

// Suffixes after "Event_" + the event's identifier.
struct EventBand {
  int upTo;
  Choice bucket;
};

// A rating of 1850 lands in the 1900 row and flips between "1800under" and "1800over", so such a
// player can meet opponents from either side of the border.
constexpr std::array<EventBand, 5> kEventBands{{
    {1150, {"1150under"}},
    {1550, {"1550under"}},
    {1800, {"1800under"}},
    {1900, {"1800under", "1800over"}},
    {kNoUpperBound, {"1800over"}},
}};

template <class Band, size_t N>
const Band& BandOf(const std::array<Band, N>& bands, int rating) {
  for (const Band& band : bands)
    if (rating <= band.upTo) return band;
  // Both tables end in a kNoUpperBound row, which fits any int, so this return matters only for a
  // table without one.
  return bands.back();
}

}  // namespace

std::string RatedBucket(int rating, int reconnectcount, engine::Random& random) {
  const RatedBand& band = BandOf(kRatedBands, rating);
  // The higher threshold is tested first; in the other order a count of 5 would stop at the
  // widened bucket.
  if (reconnectcount >= kWidestFrom) return band.widest.Draw(random);
  if (reconnectcount >= kWidenedFrom) return band.widened.Draw(random);
  return band.fresh.Draw(random);
}

// For the event "spring" and a rating of 1100 the result is "Event_spring1150under".
std::string EventBucket(int rating, std::string_view eventID, engine::Random& random) {
  return std::string(kEventBucketPrefix) + std::string(eventID) + BandOf(kEventBands, rating).bucket.Draw(random);
}

std::string FriendBucket(std::string_view prefix, std::string_view roomword, bool isEventFriendBattle) {
  std::string bucket = std::string(prefix) + std::string(kFriendBucketSeason) + std::string(roomword);
  if (isEventFriendBattle) bucket += kEventFriendSuffix;
  return bucket;
}

MatchmakingInputs MatchmakingInputsOf(engine::Runtime& runtime, int reconnectcount) {
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(runtime);
  // The stores are held by reference, so the result must not outlive them.
  return {core::StoresOf(runtime), config.gameMode, config.eventID, config.isEventFriendBattle, reconnectcount};
}

std::string BucketString(const MatchmakingInputs& inputs, engine::Random& random) {
  const platform::Stores& s = inputs.stores;
  switch (inputs.gameMode) {
    case core::GameModeType::Friend:
      return FriendBucket(keys::Read(s, keys::FriendRoomConnectPrefix), keys::Read(s, keys::roomword),
                          inputs.isEventFriendBattle);
    case core::GameModeType::Event: {
      const int rating = keys::Read(s, keys::RecordKey(keys::Rating, keys::EventScope(inputs.eventID)));
      return EventBucket(rating, inputs.eventID, random);
    }
    // Rated matches leave the switch for the last return, which also serves any value outside the
    // enum.
    case core::GameModeType::Rate:
      break;
  }
  return RatedBucket(keys::Read(s, keys::RecordKey(keys::Rating, keys::Season7Scope())), inputs.reconnectcount, random);
}

}  // namespace zt::match
