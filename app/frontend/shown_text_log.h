// What the window shows, as log lines: each text of a label or text field on screen when it
// appears or changes, and a line when it leaves. A test that drives the real window (or a
// person reading the log) sees what a player reads without reading pixels. Likewise the dim
// layer of an open pop-up: when one covers the screen, and anything of another panel that is
// drawn above it.
#pragma once

#include <map>
#include <string>

#include "engine/runtime.h"

namespace zt::app {

class ShownTextLog {
 public:
  // Compares what is on screen now with the last frame's and logs the differences:
  // "window: shown PATH: TEXT" and "window: gone PATH", PATH the object's names from its
  // canvas down ("TitleCanvas/NoticeText"), line breaks written as "\n".
  // Also "window: dimmed by PATH" when a dim layer comes to cover the whole screen,
  // "window: undimmed" when none does any more, and "window: above the dim: PATH" for each
  // element of another panel drawn above it.
  void Report(engine::Runtime& runtime);

 private:
  void ReportDim(engine::Runtime& runtime);

  std::map<std::string, std::string> shown_;  // by path
  std::string dimmedBy_;
  std::string above_;  // what was last reported above the dim
};

}  // namespace zt::app
