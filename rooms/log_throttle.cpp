/*
 * Counts lines in one-second windows, each starting with the first request made after the previous
 * window has run out.
 */
#include "rooms/log_throttle.h"

namespace zt::server {

bool LogThrottle::HasRoom(double now) {
  if (windowStart_ < 0.0 || now - windowStart_ >= 1.0) {
    windowStart_ = now;
    inWindow_ = 0;
  }
  return inWindow_ < linesPerSecond_;
}

bool LogThrottle::Admit(double now, std::string& line) {
  if (!HasRoom(now)) {
    ++suppressed_;
    ++leftOut_;
    return false;
  }
  ++inWindow_;
  if (suppressed_ > 0) {
    line += " (" + std::to_string(suppressed_) + " " + note_ + ")";
    suppressed_ = 0;
  }
  return true;
}

bool AdmitBoth(LogThrottle* session, LogThrottle& server, double now, std::string& line) {
  // With the server's budget spent, its Admit counts the refusal and the session's budget stays
  // untouched. Past this line the final Admit succeeds.
  if (!server.HasRoom(now)) return server.Admit(now, line);
  if (session && !session->Admit(now, line)) return false;
  // The server's note goes last: it counts lines of every session.
  return server.Admit(now, line);
}

}  // namespace zt::server
