// The numbering agreement read from both players' properties.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "match/animals/animal_draw.h"
#include "match/controller/naming_agreement.h"

namespace zt::match {
namespace {

// Builds two-player lists and checks which numbering version AgreeOnNaming takes for the opponent.
// Player leaves a key out altogether when it gets no version or no box, so a missing property is
// tested as such and not as a zero.
platform::RemotePlayer Player(int32_t actor, std::optional<int32_t> version, bool box) {
  platform::RemotePlayer p;
  p.actorNumber = actor;
  if (version) p.properties[kAnimalPublishVersionKey] = *version;
  if (box) p.properties[kAnimalBoxNumberKey] = int32_t{1};
  return p;
}

TEST(NamingAgreement, TheOpponentsVersionOrLegacyNaming) {
  struct Case {
    const char* what;
    int32_t local;
    std::vector<platform::RemotePlayer> players;
    int32_t version;
    bool legacy;
  };
  // The box rule touches only the joiner: version 4 without a box becomes 1 for actor 2 but stays
  // 4 for actor 1, the master.
  const Case cases[] = {
      {"the joiner reads the master's version", 2, {Player(1, 3, true), Player(2, 1, true)}, 3, false},
      {"the master reads the joiner's version", 1, {Player(1, 3, true), Player(2, 2, true)}, 2, false},
      {"an opponent without a version: legacy naming", 1, {Player(1, 3, true), Player(2, std::nullopt, true)}, 0,
       true},
      {"a joiner without a box beyond 2 counts as 1", 1, {Player(1, 3, true), Player(2, 4, false)}, 1, false},
      {"a joiner without a box at 2 stays 2", 1, {Player(1, 3, true), Player(2, 2, false)}, 2, false},
      {"a master without a box keeps its version", 2, {Player(1, 4, false), Player(2, 1, true)}, 4, false},
  };
  for (const Case& c : cases) {
    // Actor 1 is the master in each case, and c.local says which of the two is this client; the
    // version returned belongs to the other.
    const NamingAgreement n = AgreeOnNaming(c.players, c.local, 1);
    EXPECT_EQ(n.animalPublishVersionOpponent, c.version) << c.what;
    EXPECT_EQ(n.aitePreviousAnimalVersion, c.legacy) << c.what;
  }
}

}  // namespace
}  // namespace zt::match
