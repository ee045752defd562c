/*
 * Collects the path and text of the labels and input fields visible now, compares that map with
 * the one kept from the previous call, and logs the differences. Report does the whole pass, with
 * PathOf building the keys and OneLine flattening a text on its way to the log. The state between
 * calls is shown_, empty at first, so the first call logs all it finds as shown.
 */
#include "app/frontend/shown_text_log.h"

#include "app/frontend/sdl_text_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"

namespace zt::app {

namespace {

std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

// One line per text, whatever the text holds.
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

}  // namespace

void ShownTextLog::Report(engine::Runtime& runtime) {
  std::map<std::string, std::string> now;
  // As the renderer draws: active canvases, enabled graphics with a place on screen and some colour.
  runtime.ForEachObject([&](engine::GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return;
    auto* canvas = go.GetComponent<engine::Canvas>();
    if (!canvas || !canvas->enabled()) return;
    for (auto* graphic : go.GetComponentsInChildren<engine::Graphic>()) {
      // A nested canvas's graphics are also reached from the canvas above it; the canvas check
      // counts them under their own canvas alone.
      if (!graphic->enabled() || graphic->canvas() != canvas || graphic->color.a <= 0.0f) continue;
      const auto rect = graphic->screenRect();
      if (!rect || rect->size.x <= 0.0f || rect->size.y <= 0.0f) continue;
      if (auto* label = dynamic_cast<engine::Label*>(graphic)) now[PathOf(graphic->gameObject())] = label->text;
      else if (auto* field = graphic->gameObject().GetComponent<engine::InputField>())
        now[PathOf(graphic->gameObject())] = ShownFieldText(*field, {});
    }
  });
  for (const auto& [path, text] : shown_)
    if (!now.count(path)) runtime.log().Info("window: gone " + path);
  for (const auto& [path, text] : now) {
    const auto was = shown_.find(path);
    if (was == shown_.end() || was->second != text) runtime.log().Info("window: shown " + path + ": " + OneLine(text));
  }
  // Replaced after both comparisons, since they need the previous texts.
  shown_ = std::move(now);
}

}  // namespace zt::app
