// A row of up to three badges, as on the match's "VS" banner and the profile: badge v at
// position j, scaled 0.55, at x -104, 0 or 104.
#pragma once

#include <optional>
#include <vector>

#include "engine/component.h"

namespace zt::economy {

class BadgeBannerController final : public engine::Component {
 public:
  static constexpr float kBadgeScale = 0.55f;
  static constexpr float kBadgeSpacing = 104.0f;
  int badgeTemplateCount = 9;

  // No array: nothing changes. Fewer than 3 values or none set: the row hides.
  void ShowBadge(const std::optional<std::vector<int>>& badgeNumberArray);
  void HideBadge();
  // The badges shown, by position (-1 where none).
  std::vector<int> shown() const { return shown_; }

 private:
  void Clear();
  std::vector<int> shown_;
};

// A badge's look: its colour and short caption, for the row and the badge list.
struct BadgeLook {
  float r, g, b;
  const char* caption;
};
const BadgeLook& LookOfBadge(int badge);
// Makes badge `badge` as a child of `parent` (a rounded picture with its caption).
engine::GameObject& MakeBadge(engine::Runtime& rt, engine::Transform& parent, int badge);

}  // namespace zt::economy
