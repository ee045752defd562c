// The title gift box against the real `ziptumble-server time`: network time moved by the
// server's offset file, never by the machine's clock. The box opens once the offset passes
// twelve hours after the last taking, pays 10 coins once, and a clock moved back pays nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

#include "core/config/build_settings.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/network_time_source.h"
#include "engine/ui/button.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "platform/test_support/temp_dir.h"
#include "server/files/service_process.h"
#include "tests/economy/economy_device.h"

namespace zt::economy {
namespace {

// Starts a time service process for each test, points the phone's build settings at it and loads a
// title scene holding the gift box. A test moves the server's time with SetOffset, gets the
// check's answer from TitleStart, then reads the box and the coins. The phone keeps its stores
// between these steps, so an earlier taking decides what a later check finds.
class GiftBoxAgainstTimeServer : public ::testing::Test {
 protected:
  void SetUp() override {
    offsetFile_ = dir_.path() / "offset";
    // The file is written before the service starts, and there is no process to signal yet.
    SetOffset(0, false);
    server_ = test::StartService(dir_.path(), "time", {"--offset-file", offsetFile_.string()});
    ASSERT_FALSE(server_.url.empty()) << server_.process->Stderr();
    core::BuildSettings settings = core::BuildSettingsOf(*phone_.rt);
    settings.timeServers = {server_.url};
    core::SetBuildSettings(*phone_.rt, settings);
    phone_.rt->RegisterScene("TitleScene", [](engine::Runtime& rt) { BuildBonusCoinView(rt, GiftScene::Title); });
    phone_.rt->LoadSceneNow("TitleScene");
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no process.
    if (server_.process) server_.process->Signal(SIGTERM);
  }

  void SetOffset(int64_t seconds, bool tellServer = true) {
    // The temporary stream closes at the end of this statement, so the number is on disk before
    // the signal goes out.
    std::ofstream(offsetFile_) << seconds << "\n";
    if (!tellServer) return;
    // Counted before the signal, so that one more line proves the new offset was taken up.
    const size_t seen = Count(server_.process->Stderr(), "offset now");
    server_.process->Signal(SIGHUP);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Count(server_.process->Stderr(), "offset now") == seen && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  static size_t Count(const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  // The title start-up's check, run as the frames go by until network time answers.
  std::optional<bool> TitleStart() {
    // Empty means no answer yet. If it stays empty for ten seconds, it matches neither true nor
    // false in the tests.
    std::optional<bool> due;
    RunTitleGiftCheck(*phone_.rt, [&](bool d) { due = d; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!due && std::chrono::steady_clock::now() < end) {
      phone_.rt->Tick(0.02f);
      // The answer comes from another process in real time, so frames alone would not bring it.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return due;
  }
  bool GiftBoxShown() { return phone_.rt->FindIncludingInactive(BonusCoinViewController::kTitleGiftButton)->activeSelf(); }
  void TakeGift() {
    phone_.rt->FindIncludingInactive(BonusCoinViewController::kTitleGiftButton)->GetComponent<engine::Button>()->Click();
    BonusCoinViewController::InScene(*phone_.rt)->NormalCoinGetButtonPressed();
    phone_.rt->Advance(1.0f, 0.05f);
  }
  int Coins() { return CoinAndRubyManager::Instance(*phone_.rt).GetCoinCount(); }

  // Members are destroyed in reverse order, so the directory outlives the service and the phone.
  zt::testing::TempDir dir_;
  std::filesystem::path offsetFile_;
  test::StartedService server_;
  testing::EconomyDevice phone_;
};

TEST_F(GiftBoxAgainstTimeServer, OpensAfterTwelveHoursOfServerTimeAndPaysOnce) {
  ASSERT_EQ(TitleStart(), true) << "a first start finds the gift due";
  TakeGift();
  ASSERT_EQ(Coins(), 110);

  // 43140 s, one minute short of twelve hours. The next offset is 43260 s, and the minute either
  // way absorbs the real seconds the test takes.
  SetOffset(11 * 3600 + 59 * 60);
  EXPECT_EQ(TitleStart(), false);
  EXPECT_FALSE(GiftBoxShown());

  SetOffset(12 * 3600 + 60);
  EXPECT_EQ(TitleStart(), true);
  ASSERT_TRUE(GiftBoxShown());
  TakeGift();
  EXPECT_EQ(Coins(), 120);
  // The helper also calls the collect handler directly, so the hidden button alone does not
  // prevent a second payment.
  TakeGift();
  EXPECT_EQ(Coins(), 120) << "the box is gone once taken";
  EXPECT_EQ(TitleStart(), false) << "the same server time opens nothing more";

  SetOffset(0);
  EXPECT_EQ(TitleStart(), false) << "a clock moved back pays nothing";
  EXPECT_FALSE(GiftBoxShown());
  EXPECT_EQ(Coins(), 120);
  // Time was fetched successfully, so the refusal above came from the moment itself and not from a
  // failed request.
  EXPECT_TRUE(BonusGiftChecker::Instance(*phone_.rt).isSuccessedTimeGet);
}

TEST_F(GiftBoxAgainstTimeServer, NoServerMeansNoGift) {
  server_.process->Signal(SIGTERM);
  test::ExitCode(*server_.process);
  core::BuildSettings settings = core::BuildSettingsOf(*phone_.rt);
  phone_.rt->services().Remove<NetworkTimeSource>();
  core::SetBuildSettings(*phone_.rt, settings);
  // The check still answers without a server: false, not an empty result.
  EXPECT_EQ(TitleStart(), false);
  EXPECT_FALSE(GiftBoxShown());
  EXPECT_FALSE(BonusGiftChecker::Instance(*phone_.rt).isSuccessedTimeGet);
  EXPECT_EQ(Coins(), 100);
}

}  // namespace
}  // namespace zt::economy
