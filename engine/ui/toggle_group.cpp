/*
 * Keeps weak references to the toggles that joined and locks them at each query, so a destroyed
 * toggle is missing from the results at once, while its dead entry stays in the list until the
 * next Leave sweeps it out.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace zt::engine {

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& w : members_)
    if (auto t = w.lock()) out.push_back(t.get());
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  const auto all = toggles();
  return std::any_of(all.begin(), all.end(), [](const Toggle* t) { return t->isOn(); });
}

// Walks the snapshot from toggles(), so a Join or Leave set off by SetIsOn cannot upset the loop.
void ToggleGroup::NotifyToggleOn(const Toggle& on) {
  for (Toggle* t : toggles())
    if (t != &on) t->SetIsOn(false);
}

void ToggleGroup::Join(Toggle& toggle) {
  members_.push_back(std::static_pointer_cast<Toggle>(toggle.shared_from_this()));
}

void ToggleGroup::Leave(const Toggle& toggle) {
  std::erase_if(members_, [&](const auto& w) {
    auto t = w.lock();
    return !t || t.get() == &toggle;
  });
}

}  // namespace zt::engine
