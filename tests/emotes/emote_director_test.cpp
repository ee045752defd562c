// The emote menu on one device: sending with its cool-down, the bursts of both sides with the
// sender's chosen animal mirrored on the opponent's side, and an unknown emote number.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "emotes/emote_director.h"
#include "emotes/emote_image_controller.h"
#include "emotes/emote_show_animation.h"
#include "engine/audio_source.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace zt::emotes {
namespace {

namespace keys = core::keys;
// One frame at 60 frames per second, the step with which Run advances the runtime.
constexpr float kFrame = 1.0f / 60.0f;

// Fixture that builds the menu in a scene of its own for each test. Sends are recorded in a list
// instead of leaving the device, and time moves only when a test calls Run, so cool-downs and
// animations can be checked at chosen moments.
class EmoteMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = core::CreateDeviceRuntime({.name = "A", .inMemoryStores = true});
    rt->log().SetLevel(engine::LogLevel::Error);
    // My animals are stored before the scene loads, so they are there when the menu is built. No
    // number is written for Heart, which is why the first test expects icon0 for it.
    keys::Write(core::StoresOf(*rt), keys::EmoteGoodNumber, 5);
    keys::Write(core::StoresOf(*rt), keys::EmoteFireNumber, 4);
    // The scene is built inside this callback, which also fills in `director`. Until LoadSceneNow
    // has run the pointer is null. The button and the sound object are created before
    // BuildEmoteMenu is called.
    rt->RegisterScene("EmoteTest", [this](engine::Runtime& r) {
      engine::GameObject& canvas = r.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>()->screenSpace = true;
      engine::GameObject& button = r.CreateObject(std::string(names::kEmoteMenuShowButton), &canvas.transform());
      button.AddComponent<engine::Image>();
      button.AddComponent<engine::Button>();
      r.CreateObject(std::string(names::kBubbleButtonSound)).AddComponent<engine::AudioSource>()->clip = "bubble";
      director = &BuildEmoteMenu(r, canvas, {90, 480});
      // Each send lands in `sent`, so a test can check both what was sent and that a refused click
      // sent nothing.
      director->sendEmote = [this](int32_t a, int32_t b, int32_t c) { sent.emplace_back(a, b, c); };
    });
    ASSERT_TRUE(rt->LoadSceneNow("EmoteTest"));
    // The opponent's four animals are handed to the director directly, not read from this device's
    // keys. They have to come after the scene load, which is what sets `director`.
    director->SetAnimalEmotePrefab(11);
    director->SetAnimalEmotePrefab1(12);
    director->SetAnimalEmotePrefab2(13);
    director->SetAnimalEmotePrefab3(14);
  }

  // Steps whole frames until the requested time is reached, so it may run up to about a frame
  // longer. Checks close to a time limit need that much slack.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) rt->Tick(kFrame);
  }
  // Inactive objects are searched too, because parts of the menu are switched off while it is
  // closed. The name must exist and carry a Button, since both lookups are dereferenced.
  engine::Button& Find(std::string_view name) {
    return *rt->FindIncludingInactive(name)->GetComponent<engine::Button>();
  }
  // Gathers the burst images still alive under one side's parent, in child order, which the check
  // on the first image's delay relies on. Destroyed children are skipped, and so are children
  // without an image controller.
  std::vector<engine::GameObject*> BurstImages(std::string_view side) {
    std::vector<engine::GameObject*> images;
    for (engine::Transform* t : rt->FindIncludingInactive(side)->transform().children())
      if (!t->gameObject().destroyed() && t->gameObject().GetComponent<EmoteImageController>())
        images.push_back(&t->gameObject());
    return images;
  }
  // The animal must both be flagged as shown and have grown past half size, so one that has just
  // begun to appear does not count. A null animal counts as not shown.
  static bool Shown(engine::GameObject* animal) {
    return animal && animal->GetComponent<EmoteShowAnimation>()->shown() && animal->transform().localScale().x > 0.5f;
  }

  std::unique_ptr<engine::Runtime> rt;
  EmoteDirector* director = nullptr;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> sent;
};

TEST_F(EmoteMenu, EachSideShowsItsOwnChosenAnimals) {
  const auto sprite = [](engine::GameObject* go) { return go->GetComponent<engine::Image>()->sprite; };
  // My side follows the stored numbers 5 and 4. The opponent's follows the numbers given in SetUp,
  // where the first call sets GOOD to 11 and the last sets Fire to 14.
  EXPECT_EQ(sprite(director->EmoteAnimal(true, EmoteSpicy::GOOD)), "icon5");
  EXPECT_EQ(sprite(director->EmoteAnimal(true, EmoteSpicy::Fire)), "icon4");
  EXPECT_EQ(sprite(director->EmoteAnimal(true, EmoteSpicy::Heart)), "icon0");  // never chosen
  EXPECT_EQ(sprite(director->EmoteAnimal(false, EmoteSpicy::GOOD)), "icon11");
  EXPECT_EQ(sprite(director->EmoteAnimal(false, EmoteSpicy::Fire)), "icon14");
  EXPECT_FALSE(Shown(director->EmoteAnimal(true, EmoteSpicy::GOOD)));
}

TEST_F(EmoteMenu, ASendShowsMyAnimalAndBurstAndTheButtonsRestFor3_9Seconds) {
  Find(names::kEmoteMenuShowButton).Click();
  EXPECT_TRUE(director->showingEmoteMenu);
  EXPECT_TRUE(rt->FindIncludingInactive(names::kEmoteBackPanel)->activeSelf());
  Run(0.4f);
  // The button at index 3 sends emote number 4, which is Fire: numbers start at 1 and indexes at
  // 0. The click also closes the menu.
  EXPECT_TRUE(Find(names::kEmoteSendButtons[3]).Click());
  EXPECT_FALSE(director->showingEmoteMenu);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::make_tuple(4, 0, 0));
  EXPECT_EQ(director->emoteSpicyMe, EmoteSpicy::Fire);

  // A second press inside the cool-down sends nothing.
  EXPECT_FALSE(Find(names::kEmoteSendButtons[0]).Click());
  EXPECT_FALSE(Find(names::kEmoteMenuShowButton).Click());
  // Half a second after the send, the animal has grown in and the four images of the burst exist,
  // on my side alone.
  Run(0.5f);
  EXPECT_TRUE(Shown(director->EmoteAnimal(true, EmoteSpicy::Fire)));
  const std::vector<engine::GameObject*> burst = BurstImages(names::kEmoteAnimalObjects);
  ASSERT_EQ(burst.size(), 4u);
  // Fire's burst, from where my Fire animal (4) starts it; the last made is drawn first.
  EXPECT_EQ(burst[0]->GetComponent<EmoteImageController>()->actionDelay, 0.28f);
  for (engine::GameObject* image : burst) EXPECT_EQ(image->GetComponent<engine::Image>()->sprite, "emote_fire");
  EXPECT_TRUE(BurstImages(names::kEmoteAnimalObjectsOpponent).empty());

  // This is 1.7 s after the send. The burst and the animal are over, yet the menu button is still
  // shrunk to nothing and refuses clicks, because the cool-down outlasts the animation.
  Run(1.2f);
  EXPECT_TRUE(BurstImages(names::kEmoteAnimalObjects).empty()) << "each image is gone 0.9 s after it set off";
  EXPECT_FALSE(Shown(director->EmoteAnimal(true, EmoteSpicy::Fire)));
  EXPECT_FLOAT_EQ(rt->FindIncludingInactive(names::kEmoteMenuShowButton)->transform().localScale().x, 0.0f);
  EXPECT_FALSE(Find(names::kEmoteMenuShowButton).Click());

  Run(2.1f);  // 3.8 s after the send: still resting
  EXPECT_FALSE(Find(names::kEmoteMenuShowButton).IsInteractable());
  // The total is now 4.2 s, just past the 3.9 s of rest plus 0.2 s of growth, so the button should
  // be back at full size.
  Run(0.4f);  // past 3.9 s, and the 0.2 s of growing back
  EXPECT_TRUE(Find(names::kEmoteMenuShowButton).IsInteractable());
  EXPECT_NEAR(rt->FindIncludingInactive(names::kEmoteMenuShowButton)->transform().localScale().x, 1.0f, 1e-3);
  Find(names::kEmoteMenuShowButton).Click();
  // The send button takes a click right after the menu opens, with no wait for its growing
  // animation. A list of two entries also confirms that the clicks refused earlier added nothing.
  EXPECT_TRUE(Find(names::kEmoteSendButtons[1]).Click());
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::get<0>(sent[1]), 2);
}

TEST_F(EmoteMenu, AReceivedEmoteShowsTheOpponentsAnimalMirroredAndUnknownNumbersAsGood) {
  // Number 7 is outside 1 to 4, so it is treated as GOOD instead of being dropped.
  director->EmoteOpponentReceived(7, 0, 0);
  EXPECT_EQ(director->emoteSpicyOpponent, EmoteSpicy::GOOD);
  // At 0.42 s the images already exist but have not left their starting point, so the exact start
  // can still be compared.
  Run(0.42f);
  const std::vector<engine::GameObject*> burst = BurstImages(names::kEmoteAnimalObjectsOpponent);
  ASSERT_EQ(burst.size(), 4u);
  for (engine::GameObject* image : burst) {
    EXPECT_EQ(image->GetComponent<engine::Image>()->sprite, "emote_good");
    // The opponent's GOOD animal is 11: its burst starts at (-282, -421) mirrored.
    EXPECT_FLOAT_EQ(image->transform().localPosition().x, 282.0f);
    EXPECT_FLOAT_EQ(image->transform().localPosition().y, -421.0f);
  }
  // The same image pointers are used again after this wait, so it must end before the images are
  // destroyed. At 0.92 s they are in flight.
  Run(0.5f);
  EXPECT_TRUE(Shown(director->EmoteAnimal(false, EmoteSpicy::GOOD)));
  for (engine::GameObject* image : burst) {
    EXPECT_LT(image->transform().localPosition().x, 282.0f) << "flies towards the middle";
    EXPECT_GT(image->transform().localPosition().y, -421.0f);
    EXPECT_LT(image->transform().localScale().x, 0.0f) << "drawn mirrored";
  }
  // Showing a received emote must not send one back, or two devices would answer each other
  // without end.
  EXPECT_TRUE(sent.empty());
  // No rate limit on the receiving side.
  director->EmoteOpponentReceived(2, 0, 0);
  // The second emote arrived 0.92 s after the first, and this check comes at about 1.34 s. The
  // first four images are still there, so both bursts together make 8.
  Run(0.42f);
  EXPECT_EQ(BurstImages(names::kEmoteAnimalObjectsOpponent).size(), 8u);
}

TEST_F(EmoteMenu, TheMenuClosesFromItsBackPanelAndTheButtonAgain) {
  Find(names::kEmoteMenuShowButton).Click();
  Run(0.4f);
  EXPECT_NEAR(rt->FindIncludingInactive(names::kEmoteSendButtons[0])->transform().localScale().x, 1.0f, 1e-3);
  Find(names::kEmoteBackPanel).Click();
  EXPECT_FALSE(director->showingEmoteMenu);
  // The back panel switches off in the same call, while the send buttons shrink over the following
  // frames. That is why their scale is checked only after a wait.
  EXPECT_FALSE(rt->FindIncludingInactive(names::kEmoteBackPanel)->activeSelf());
  Run(0.4f);
  EXPECT_FLOAT_EQ(rt->FindIncludingInactive(names::kEmoteSendButtons[0])->transform().localScale().x, 0.0f);
  // Two clicks without a frame between them open the menu and close it again, so the toggle does
  // not depend on the opening animation having finished.
  Find(names::kEmoteMenuShowButton).Click();
  Find(names::kEmoteMenuShowButton).Click();
  EXPECT_FALSE(director->showingEmoteMenu);
  EXPECT_TRUE(sent.empty());
  // Bubbles on every press.
  EXPECT_EQ(rt->FindIncludingInactive(names::kBubbleButtonSound)->GetComponent<engine::AudioSource>()->playCount(), 3);
}

}  // namespace
}  // namespace zt::emotes
