// Emotes between two complete clients: one player's emote shows on both screens with that
// player's chosen animal, and the emote switch holds in rated and friend matches.
#include <gtest/gtest.h>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "emotes/emote_director.h"
#include "emotes/emote_show_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;
using emotes::EmoteSpicy;

emotes::EmoteDirector& Emotes(engine::Runtime& rt) {
  return *rt.FindIncludingInactive(emotes::names::kEmoteMenuObjects)->GetComponent<emotes::EmoteDirector>();
}

bool Showing(engine::GameObject* animal) {
  return animal && animal->GetComponent<emotes::EmoteShowAnimation>()->shown();
}

engine::Button& Button(engine::Runtime& rt, std::string_view name) {
  return *rt.FindIncludingInactive(name)->GetComponent<engine::Button>();
}

HarnessOptions Players(bool friendMatch, int emoteModeA) {
  HarnessOptions o;
  o.prepare = [friendMatch, emoteModeA](engine::Runtime& rt, int i) {
    platform::Stores& s = core::StoresOf(rt);
    // Each player's own heart animal: A a panda (5), B a lion (11).
    keys::Write(s, keys::EmoteHeartNumber, i == 0 ? 5 : 11);
    keys::Write(s, keys::EmoteMode, i == 0 ? emoteModeA : 0);
    if (friendMatch) {
      core::QZMrxConfig::Instance(rt).gameMode = core::GameModeType::Friend;
      core::QZMrxConfig::Instance(rt).friendWord = "emotes";
      keys::Write(s, keys::roomword, "emotes");
    }
  };
  return o;
}

TEST(EmoteMatch, AHeartFromAShowsAsAsPandaOnBothScreens) {
  TwoClientHarness h(Players(false, 0));
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.rt(0).Find(emotes::names::kEmoteMenuShowButton) != nullptr; }, 10.0));
  const auto sprite = [](engine::GameObject* go) { return go ? go->GetComponent<engine::Image>()->sprite : ""; };
  // Each screen knows the other's choice from the player properties.
  EXPECT_EQ(sprite(Emotes(h.rt(0)).EmoteAnimal(true, EmoteSpicy::Heart)), "icon5");
  EXPECT_EQ(sprite(Emotes(h.rt(1)).EmoteAnimal(false, EmoteSpicy::Heart)), "icon5");
  EXPECT_EQ(sprite(Emotes(h.rt(1)).EmoteAnimal(true, EmoteSpicy::Heart)), "icon11");

  Button(h.rt(0), emotes::names::kEmoteMenuShowButton).Click();
  h.Advance(0.4);
  ASSERT_TRUE(Button(h.rt(0), emotes::names::kEmoteSendButtons[1]).Click());
  EXPECT_TRUE(h.gen(0).useEmote);
  ASSERT_TRUE(h.RunUntil([&] { return Showing(Emotes(h.rt(1)).EmoteAnimal(false, EmoteSpicy::Heart)); }, 2.0));
  EXPECT_TRUE(Showing(Emotes(h.rt(0)).EmoteAnimal(true, EmoteSpicy::Heart)));
  EXPECT_EQ(Emotes(h.rt(1)).prefabAiteNumber, 2);
  EXPECT_FALSE(Showing(Emotes(h.rt(1)).EmoteAnimal(true, EmoteSpicy::Heart)));
}

TEST(EmoteMatch, FriendOnlyEmotesStayOffInARatedMatchAndWorkInAFriendMatch) {
  for (bool friendMatch : {false, true}) {
    TwoClientHarness h(Players(friendMatch, 1));
    ASSERT_TRUE(h.StartMatch()) << friendMatch;
    h.Advance(8.0);  // well into the first turns
    engine::GameObject* button = h.rt(0).FindIncludingInactive(emotes::names::kEmoteMenuShowButton);
    EXPECT_EQ(button->activeInHierarchy(), friendMatch) << friendMatch;
    // B (emotes on) sends; A shows it only in the friend match.
    Emotes(h.rt(1)).EmoteSendButton4Pressed();
    h.Advance(1.0);
    EXPECT_EQ(Showing(Emotes(h.rt(0)).EmoteAnimal(false, EmoteSpicy::Fire)), friendMatch) << friendMatch;
    EXPECT_TRUE(Showing(Emotes(h.rt(1)).EmoteAnimal(true, EmoteSpicy::Fire))) << "the sender always sees its own";
  }
}

}  // namespace
}  // namespace zt::match::testing
