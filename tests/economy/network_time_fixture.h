// A phone whose network time a test sets by hand, with helpers for UTC moments as the
// seconds since 1900 that a time server answers.
#pragma once

#include <chrono>
#include <memory>

#include "economy/daily/network_time_source.h"
#include "platform/network_time.h"
#include "tests/economy/economy_device.h"

namespace zt::economy::testing {

// Seconds since 1900 of a UTC date and time.
inline int64_t NtpAt(std::chrono::year_month_day date, int hour, int minute = 0, int second = 0) {
  const auto t = std::chrono::sys_days{date} + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                 std::chrono::seconds(second);
  return platform::NtpSecondsFromUnix(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
}

struct TimedDevice : EconomyDevice {
  std::shared_ptr<FixedNetworkTime> net = std::make_shared<FixedNetworkTime>();

  explicit TimedDevice(uint64_t seed = 0x5eed5eedULL, bool withHttp = false) : EconomyDevice(seed, withHttp) {
    SetNetworkTimeSource(*rt, net);
  }
};

}  // namespace zt::economy::testing
