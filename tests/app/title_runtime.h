// A runtime built as the game builds its own, quiet, ticked until its title is up: where the
// window tests learn where the title draws what they click.
#pragma once

#include <functional>
#include <memory>

#include "app/game_setup.h"
#include "engine/runtime.h"
#include "match/game_scene_names.h"

namespace zt::app::testing {

// `prepare` runs on the runtime before the boot scene loads. Nothing when the runtime cannot
// be made; check the active scene for the title.
inline std::unique_ptr<engine::Runtime> TitleRuntime(const GameOptions& options,
                                                     const std::function<void(engine::Runtime&)>& prepare = {}) {
  auto rt = CreateGameRuntime(options);
  if (!rt) return nullptr;
  rt->log().SetSink({});
  if (prepare) prepare(*rt);
  rt->LoadSceneNow("BootScene");
  for (int i = 0; i < 60 && rt->activeScene().name() != match::scene_names::kTitleScene; ++i) rt->Tick(1.0f / 60.0f);
  return rt;
}

}  // namespace zt::app::testing
