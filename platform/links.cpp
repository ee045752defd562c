/*
 * Keeps each non-empty address in order, repeats included, and logs it; an empty one is dropped.
 */
#include "platform/links.h"

#include "engine/log.h"

namespace zt::platform {

void RecordingLinks::Open(std::string_view url) {
  if (url.empty()) {
    if (log_) log_->Debug("links: no address to open");
    return;
  }
  opened_.emplace_back(url);
  if (log_) log_->Info("links: open " + std::string(url));
}

}  // namespace zt::platform
