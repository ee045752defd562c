// What the window shows, as log lines: each text of a label or text field on screen when it
// appears or changes, and a line when it leaves. A test that drives the real window (or a
// person reading the log) sees what a player reads without reading pixels.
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
  void Report(engine::Runtime& runtime);

 private:
  std::map<std::string, std::string> shown_;  // by path
};

}  // namespace zt::app
