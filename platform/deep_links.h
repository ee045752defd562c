// The deep-link plugin: links opened from outside the game (another app, a second
// `ziptumble --open-url`) reach the scene that listens for them, on the main thread. One
// handler listens at a time, the scene that registered it last; a link that arrives while
// nobody listens waits for the next handler, so a link that starts the game reaches the
// title once it is up.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace zt::platform {

class DeepLinks {
 public:
  using Handler = std::function<void(const std::string& link)>;
  using HandlerId = uint64_t;

  // The new handler takes over; links waiting for one are handed to it now.
  HandlerId SetHandler(Handler handler);
  // Only the handler that is still current goes: a scene leaving late cannot remove its successor's.
  void RemoveHandler(HandlerId id);
  void Deliver(std::string link);

  size_t waiting() const { return waiting_.size(); }

 private:
  static constexpr size_t kMaxWaiting = 8;  // a flood of links while nobody listens keeps the newest

  void Flush();

  Handler handler_;
  HandlerId current_ = 0;
  HandlerId next_ = 1;
  std::deque<std::string> waiting_;
};

}  // namespace zt::platform
