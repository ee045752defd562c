// A budget of log lines per second: lines over it are counted, and the next line written
// says how many were held back. One per session for its own lines, one for the whole server.
#pragma once

#include <cstdint>
#include <string>

namespace zt::server {

class LogThrottle {
 public:
  explicit LogThrottle(int linesPerSecond = 5) : linesPerSecond_(linesPerSecond) {}

  // Whether a line may be written at `now` (seconds); when it may and lines were held
  // back, `line` gets the note that says how many.
  bool Admit(double now, std::string& line);

 private:
  int linesPerSecond_;
  double windowStart_ = -1.0;
  int inWindow_ = 0;
  uint64_t suppressed_ = 0;
};

}  // namespace zt::server
