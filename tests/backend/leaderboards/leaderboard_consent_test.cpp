// The consent dialog: shown only to players without consent, yes stored for good, no storing
// nothing, and the consent granted by play count on the first question.
#include <gtest/gtest.h>

#include <memory>

#include "backend/leaderboards/leaderboard_consent.h"
#include "core/config/qz_mrx_config.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"

namespace zt::backend {
namespace {

namespace keys = core::keys;

struct ConsentPhone {
  explicit ConsentPhone(const char* device, int playCount = 0)
      : rt(core::CreateDeviceRuntime({.name = "A", .deviceKind = device, .inMemoryStores = true, .withHttp = false})) {
    rt->log().SetLevel(engine::LogLevel::Error);
    keys::Write(core::StoresOf(*rt), keys::PlayCount, playCount);
    rt->RegisterScene("Result", [this](engine::Runtime& r) {
      engine::GameObject& canvas = r.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>()->screenSpace = true;
      consent = &BuildLeaderboardConsent(r, canvas);
    });
    rt->LoadSceneNow("Result");
  }
  // A closed pop-up is shrunk to nothing and its background hidden.
  bool open() const {
    engine::GameObject* panel = rt->FindIncludingInactive("Contents");
    return panel->activeSelf() && panel->transform().localScale().x > 0.0f &&
           rt->FindIncludingInactive("Background")->activeSelf();
  }
  bool consented() { return keys::Read(core::StoresOf(*rt), keys::leaderboard_consent_ok); }

  std::unique_ptr<engine::Runtime> rt;
  LeaderBoardConsent* consent = nullptr;
};

TEST(LeaderboardConsent, OnlyPlayersWithoutConsentAreAsked) {
  const struct {
    const char* device;
    int playCount;
    bool asked;
  } cases[] = {
      {"android", 0, false},   // consent is only asked on iPhone and iPad
      {"desktop", 0, false},
      {"iphone-x", 3, true},
      {"iphone-x", 15, false},  // fifteen matches grant it on the first question
  };
  for (const auto& c : cases) {
    ConsentPhone phone(c.device, c.playCount);
    phone.consent->Show();
    phone.rt->Tick(0.1f);
    EXPECT_EQ(phone.open(), c.asked) << c.device << " " << c.playCount;
  }
}

TEST(LeaderboardConsent, YesIsKeptAndNoStoresNothing) {
  ConsentPhone phone("ipad");
  phone.consent->Show();
  phone.rt->Tick(0.1f);
  ASSERT_TRUE(phone.open());
  phone.consent->ConsentNoButtonPressed();
  EXPECT_FALSE(phone.consented());
  phone.consent->Show();
  phone.consent->ConsentOKButtonPressed();
  EXPECT_TRUE(phone.consented());
  EXPECT_TRUE(core::QZMrxConfig::Instance(*phone.rt).isUseLeaderboard());
  for (int i = 0; i < 20; ++i) phone.rt->Tick(1.0f / 60.0f);
  phone.consent->Show();
  for (int i = 0; i < 20; ++i) phone.rt->Tick(1.0f / 60.0f);
  EXPECT_FALSE(phone.open()) << "asked once consent is given";
}

}  // namespace
}  // namespace zt::backend
