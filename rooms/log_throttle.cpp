#include "rooms/log_throttle.h"

namespace zt::server {

bool LogThrottle::Admit(double now, std::string& line) {
  if (windowStart_ < 0.0 || now - windowStart_ >= 1.0) {
    windowStart_ = now;
    inWindow_ = 0;
  }
  if (inWindow_ >= linesPerSecond_) {
    ++suppressed_;
    return false;
  }
  ++inWindow_;
  if (suppressed_ > 0) {
    line += " (" + std::to_string(suppressed_) + " similar lines suppressed)";
    suppressed_ = 0;
  }
  return true;
}

}  // namespace zt::server
