// A headless run's start against the services: logged in before the first match, a
// re-created account's title reload waited for, and an unreachable backend costing a log
// line rather than the wait's whole allowance.
#include "backend/headless_backend.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "tests/backend/backend_phone_fixture.h"
#include "title/title_manager.h"

namespace zt::backend {
namespace {

namespace keys = core::keys;
using Clock = std::chrono::steady_clock;

class HeadlessBackendTest : public BackendPhoneTest {};

TEST_F(HeadlessBackendTest, LogsInBeforeTheFirstMatchAndWaitsOutARecreation) {
  ASSERT_TRUE(server_.ok());
  auto first = Phone(dir_.path() / "first", BackendUrl());
  ASSERT_TRUE(PrepareHeadlessRun(*first, 10));
  const PlayfabManager& playfab = PlayfabManager::Instance(*first);
  EXPECT_TRUE(playfab.successLogin);
  EXPECT_EQ(keys::Read(core::StoresOf(*first), keys::RequireUpdate), 0) << "no file server: the gate stays open";

  auto copy = Phone(dir_.path() / "copy", BackendUrl());
  title::RegisterTitleScene(*copy);
  keys::Write(core::StoresOf(*copy), keys::mrxplayfabid2, std::string(keys::Read(core::StoresOf(*first), keys::mrxplayfabid2)));
  ASSERT_TRUE(PrepareHeadlessRun(*copy, 10));
  const PlayfabManager& copied = PlayfabManager::Instance(*copy);
  EXPECT_FALSE(copied.recreatingAccount) << "the run starts once the new account is set up";
  EXPECT_NE(copied.myplayfabid, playfab.myplayfabid);
  EXPECT_EQ(copy->activeScene().name(), "TitleScene") << "the re-creation's title reload came first";
}

TEST_F(HeadlessBackendTest, AnUnreachableBackendIsNotWaitedFor) {
  auto rt = Phone(dir_.path() / "phone", ClosedUrl());
  const auto start = Clock::now();
  EXPECT_FALSE(PrepareHeadlessRun(*rt, 10));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(PlayfabManager::Instance(*rt).successLogin);
  EXPECT_TRUE(AnyLogHolds("login failed"));
}

}  // namespace
}  // namespace zt::backend
