// A budget of log lines per second: lines over it are counted, and the next line written
// says how many were held back. One per session for its own lines, one for the whole server.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace zt::server {

class LogThrottle {
 public:
  // `note` names what the count is of: "similar lines" for a session's budget.
  explicit LogThrottle(int linesPerSecond = 5, std::string note = "similar lines suppressed")
      : linesPerSecond_(linesPerSecond), note_(std::move(note)) {}

  // Whether a line may be written at `now` (seconds); when it may and lines were held
  // back, `line` gets the note that says how many.
  bool Admit(double now, std::string& line);
  // Whether a line would be admitted at `now`, without counting it either way.
  bool HasRoom(double now);
  // Lines held back since the start.
  uint64_t leftOut() const { return leftOut_; }

 private:
  int linesPerSecond_;
  std::string note_;
  double windowStart_ = -1.0;
  int inWindow_ = 0;
  uint64_t suppressed_ = 0;
  uint64_t leftOut_ = 0;
};

// A line that passes a session's budget and the server's: each line held back is counted by
// exactly one of them, the server's when the server's budget is spent.
bool AdmitBoth(LogThrottle* session, LogThrottle& server, double now, std::string& line);

}  // namespace zt::server
