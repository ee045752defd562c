// The room address both executables take on their command lines.
#include <gtest/gtest.h>

#include "headless/host_port.h"

namespace zt::headless {
namespace {

TEST(HostPort, SplitsAtTheLastColon) {
  EXPECT_EQ(SplitHostPort("127.0.0.1:5055"), (std::pair<std::string, uint16_t>{"127.0.0.1", 5055}));
  EXPECT_EQ(SplitHostPort("::1:7000"), (std::pair<std::string, uint16_t>{"::1", 7000}));
  EXPECT_EQ(SplitHostPort("host:65535"), (std::pair<std::string, uint16_t>{"host", 65535}));
  for (const char* bad : {"host", "host:", "host:-1", "host:1.5", "host:65536", ":1"}) EXPECT_FALSE(SplitHostPort(bad)) << bad;
}

}  // namespace
}  // namespace zt::headless
