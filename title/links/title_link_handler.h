// The title scene's link handler: a partner-tournament link enters its room 0.4 s later,
// a room link fills the keyword field and joins its room 0.3 s later, anything else is
// ignored. It listens from its start until the scene is left.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "platform/deep_links.h"

namespace zt::title {

class TitleLinkHandler final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "TitleLinkHandler";
  static constexpr float kRoomJoinDelay = 0.3f;

  void Start() override;
  void OnDestroy() override;

  void Instance_LinkActivated(const std::string& link);

 private:
  platform::DeepLinks::HandlerId handler_ = 0;
};

}  // namespace zt::title
