// The title scene as it starts: a match the app never finished is booked before the rating
// line is drawn.
#include <gtest/gtest.h>

#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "engine/ui/label.h"
#include "title/title_manager.h"

namespace zt::title {
namespace {

namespace keys = core::keys;

struct Phone {
  std::unique_ptr<engine::Runtime> rt = core::CreateDeviceRuntime({.name = "A", .inMemoryStores = true, .withHttp = false});
  Phone() {
    rt->log().SetLevel(engine::LogLevel::Warning);
    RegisterTitleScene(*rt);
  }
  platform::Stores& stores() { return core::StoresOf(*rt); }
  std::string Label(const char* name) {
    engine::GameObject* go = rt->Find(name);
    return go ? go->GetComponent<engine::Label>()->text : "<missing>";
  }
  void ShowTitle() {
    rt->LoadSceneNow("TitleScene");
    for (int i = 0; i < 3; ++i) rt->Tick(1.0f / 60.0f);
  }
};

TEST(TitleStart, AMatchLeftRunningIsBookedAsALossBeforeTheRatingIsShown) {
  Phone phone;
  keys::Write(phone.stores(), keys::PlayingNow2, 1);
  keys::Write(phone.stores(), keys::lastgamemode, "rate");
  keys::Write(phone.stores(), keys::lastgamescore, 3);
  phone.ShowTitle();

  EXPECT_EQ(keys::Read(phone.stores(), keys::PlayingNow2), 0);
  EXPECT_EQ(keys::Read(phone.stores(), keys::RecordKey(keys::LoseCount, keys::Season7Scope())), 1);
  EXPECT_EQ(phone.Label("RatingLabel"), "Rating: 1484");
}

TEST(TitleStart, AFinishedMatchLeavesTheRecordAlone) {
  Phone phone;
  keys::Write(phone.stores(), keys::lastgamemode, "rate");
  keys::Write(phone.stores(), keys::lastgamescore, 3);
  phone.ShowTitle();

  EXPECT_EQ(keys::Read(phone.stores(), keys::RecordKey(keys::LoseCount, keys::Season7Scope())), 0);
  EXPECT_EQ(phone.Label("RatingLabel"), "Rating: 1500");
}

}  // namespace
}  // namespace zt::title
