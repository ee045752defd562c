/*
 * Turns what the interface shows into log lines by comparing it with the previous call. Report
 * gathers the visible texts into a map keyed by object path, logs the differences from shown_,
 * stores the new map and then calls ReportDim. That looks through the draw order for the topmost
 * dim picture and for something of another panel over it. The members remember the last findings,
 * so an unchanged frame logs nothing.
 */
#include "app/frontend/shown_text_log.h"

#include "app/frontend/sdl_text_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"

namespace zt::app {

namespace {

// Climbs from the object and puts each parent's name in front. Siblings of the same name share a
// path, so in Report's map the later one replaces the earlier.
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

// A plain dark picture over the whole screen: what a pop-up dims the screen with.
bool IsDim(const engine::Graphic& g, engine::Vec2 screen) {
  // Needs no sprite, an alpha of at least 0.2 and colour channels adding up to at most 0.3: black
  // at alpha 0.5 is a dim, mid grey (sum 1.5) is not.
  const auto* image = dynamic_cast<const engine::Image*>(&g);
  if (!image || !image->sprite.empty() || g.color.a < 0.2f || g.color.r + g.color.g + g.color.b > 0.3f) return false;
  const auto rect = g.screenRect();
  return rect && rect->Contains({0.5f, 0.5f}) && rect->Contains(screen - engine::Vec2{0.5f, 0.5f});
}

bool InSubtree(const engine::Transform& node, const engine::Transform& root) {
  for (const engine::Transform* p = &node; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

bool Drawn(const engine::Graphic& g) {
  if (g.color.a <= 0.0f) return false;
  const auto rect = g.screenRect();
  return rect && rect->size.x > 0.0f && rect->size.y > 0.0f;
}

}  // namespace

void ShownTextLog::ReportDim(engine::Runtime& runtime) {
  const std::vector<engine::Graphic*> order = engine::InterfaceDrawOrder(runtime);
  const engine::Vec2 screen = runtime.screenSize();
  const engine::Graphic* dim = nullptr;
  for (auto it = order.rbegin(); it != order.rend() && !dim; ++it)
    if (IsDim(**it, screen)) dim = *it;
  const std::string by = dim ? PathOf(dim->gameObject()) : std::string();
  if (by != dimmedBy_) {
    runtime.log().Info(dim ? "window: dimmed by " + by : std::string("window: undimmed"));
    dimmedBy_ = by;
    // A new dim starts afresh: an element above it is logged even if it was also above the
    // previous one.
    above_.clear();
  }
  if (!dim) return;
  // The pop-up is what shares the dim's parent; anything else drawn after the dim covers it.
  const engine::Transform* popUp = dim->transform().parent();
  bool after = false;
  std::string above;
  for (const engine::Graphic* g : order) {
    if (g == dim) {
      after = true;
      continue;
    }
    // With a dim at the root popUp is null, and no graphic is excused as part of the pop-up.
    if (!after || !Drawn(*g) || (popUp && InSubtree(g->transform(), *popUp))) continue;
    above = PathOf(g->gameObject());
    break;
  }
  if (!above.empty() && above != above_) runtime.log().Info("window: above the dim: " + above);
  // Stored even when empty, so an element that leaves and comes back is logged again.
  above_ = above;
}

void ShownTextLog::Report(engine::Runtime& runtime) {
  std::map<std::string, std::string> now;
  // As the renderer draws: active canvases, enabled graphics with a place on screen and some colour.
  runtime.ForEachObject([&](engine::GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return;
    auto* canvas = go.GetComponent<engine::Canvas>();
    if (!canvas || !canvas->enabled()) return;
    for (auto* graphic : go.GetComponentsInChildren<engine::Graphic>()) {
      // A graphic of a nested canvas is skipped here and taken when the loop reaches that canvas.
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
  shown_ = std::move(now);
  ReportDim(runtime);
}

}  // namespace zt::app
