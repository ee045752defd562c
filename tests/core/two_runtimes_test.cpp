// Two phones in one process: each runtime has its own configuration record, stores and
// single instances, so nothing one phone sets is seen by the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/config/mspo_config.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "platform/test_support/temp_dir.h"

namespace zt::core {
namespace {


// Opens two phones of different kinds side by side before each test, so a value shared across
// runtimes would show up on the wrong phone.
class TwoPhones : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = Open("A", "iphone-x");
    b_ = Open("B", "android");
  }
  // The directory follows from the name, so opening the same name again finds the stores of the
  // earlier run, while different names keep apart.
  std::unique_ptr<engine::Runtime> Open(const std::string& name, const std::string& kind) {
    DeviceRuntimeOptions options;
    options.name = name;
    options.profileDir = dir_.path() / name;
    options.deviceKind = kind;
    auto rt = CreateDeviceRuntime(options);
    rt->log().SetLevel(engine::LogLevel::Warning);
    return rt;
  }

  // Declared first: the phones close their stores before their directory goes.
  testing::TempDir dir_;
  std::unique_ptr<engine::Runtime> a_;
  std::unique_ptr<engine::Runtime> b_;
};

// Each part changes the first phone and then reads the second, which must still show its defaults.
// For example, a server season of 8 makes the version check fail on A and leaves it passing on B.
TEST_F(TwoPhones, KeepSeparateConfigurationStoresAndSingleInstances) {
  QZMrxConfig& configA = QZMrxConfig::Instance(*a_);
  QZMrxConfig& configB = QZMrxConfig::Instance(*b_);
  ASSERT_NE(&configA, &configB);
  configA.gameMode = GameModeType::Friend;
  configA.friendWord = "otter";
  configA.seasonNumberServer = 8;
  EXPECT_EQ(configB.gameMode, GameModeType::Rate);
  EXPECT_EQ(configB.friendWord, "");
  EXPECT_TRUE(configB.isCurrentSeasonVersiionOK());
  EXPECT_FALSE(configA.isCurrentSeasonVersiionOK());

  MspoConfig::Of(*a_).isUsingMspoMode = true;
  EXPECT_FALSE(MspoConfig::Of(*b_).isUsingMspoMode);

  keys::Write(StoresOf(*a_), keys::LanguageString, "Korean");
  keys::Write(StoresOf(*a_), keys::PlayCount, 40);
  EXPECT_EQ(keys::Read(StoresOf(*b_), keys::LanguageString), "");
  EXPECT_EQ(keys::Read(StoresOf(*b_), keys::PlayCount), 0);
  // Both managers are first asked for after the write, so A picks up the stored Korean, while B,
  // with nothing stored, follows its system language.
  EXPECT_EQ(LocalizeManager::Instance(*a_).language, MRXLanguage::Korean);
  EXPECT_EQ(LocalizeManager::Instance(*b_).language, MRXLanguage::English);

  EXPECT_NE(&QZCommonAction::Instance(*a_), &QZCommonAction::Instance(*b_));
  EXPECT_EQ(QZCommonAction::Instance(*a_).GetOSString(), "iOS");
  EXPECT_EQ(QZCommonAction::Instance(*b_).GetOSString(), "Android");
  EXPECT_TRUE(QZCommonAction::Instance(*a_).iphonex());

  // The leaderboard consent of one phone is not the other's.
  EXPECT_TRUE(configA.isUseLeaderboard());
  // The test does not write the consent key itself, so the true value must come from a call made
  // on A. B still reads false.
  EXPECT_TRUE(keys::Read(StoresOf(*a_), keys::leaderboard_consent_ok));
  EXPECT_FALSE(keys::Read(StoresOf(*b_), keys::leaderboard_consent_ok));
}

TEST_F(TwoPhones, AReopenedProfileKeepsItsStoresButNotTheRunsValues) {
  QZMrxConfig::Instance(*a_).gameMode = GameModeType::Event;
  keys::Write(StoresOf(*a_), keys::LanguageString, "Deutsch");
  // The obscured store, which holds the language name, is saved explicitly before the phone
  // closes.
  StoresOf(*a_).obscured->Save();
  // The old phone has to go first. In a plain assignment, Open would run while the old runtime was
  // still alive and had the same directory open.
  a_.reset();

  a_ = Open("A", "iphone-x");
  EXPECT_EQ(QZMrxConfig::Instance(*a_).gameMode, GameModeType::Rate) << "configuration is not persisted";
  EXPECT_EQ(LocalizeManager::Instance(*a_).language, MRXLanguage::Deutsch) << "the stored choice is";
  EXPECT_EQ(LocalizeManager::Instance(*b_).language, MRXLanguage::English);
}

}  // namespace
}  // namespace zt::core
