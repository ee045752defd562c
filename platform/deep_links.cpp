#include "platform/deep_links.h"

namespace zt::platform {

DeepLinks::HandlerId DeepLinks::SetHandler(Handler handler) {
  handler_ = std::move(handler);
  current_ = next_++;
  Flush();
  return current_;
}

void DeepLinks::RemoveHandler(HandlerId id) {
  if (id != current_) return;
  handler_ = nullptr;
  current_ = 0;
}

void DeepLinks::Deliver(std::string link) {
  waiting_.push_back(std::move(link));
  if (waiting_.size() > kMaxWaiting) waiting_.pop_front();
  Flush();
}

void DeepLinks::Flush() {
  // A handler may switch scenes and so replace itself; each link goes to whoever listens then.
  while (handler_ && !waiting_.empty()) {
    std::string link = std::move(waiting_.front());
    waiting_.pop_front();
    Handler handler = handler_;
    handler(link);
  }
}

}  // namespace zt::platform
