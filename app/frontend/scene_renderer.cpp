#include "app/frontend/scene_renderer.h"

#include "app/frontend/icon_animal_looks.h"
#include "app/frontend/sdl_text_input.h"
#include "app/frontend/sprite_looks.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/animals/animal_templates.h"

namespace zt::app {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// Clamping comes before the cast because a float outside Uint8's range has no defined conversion.
// The added 0.5 rounds: 0.5 becomes 128.
SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(engine::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The share of the badge's diameter the icon animal's longer side takes.
constexpr float kIconAnimalFill = 0.72f;

Color Darker(Color c) { return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a}; }

// Multiplies channel by channel, so white leaves the other colour as it is and an alpha below 1
// fades it.
Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A picture's outline around the origin, half-size `h`, in its shape.
std::vector<Vec2> Outline(LookShape shape, Vec2 h) {
  // Each shape must be convex with its points in order around the edge, since FillPolygon fans out
  // from the first point.
  std::vector<Vec2> out;
  switch (shape) {
    case LookShape::Rect:
      return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    case LookShape::Ellipse:
      for (int i = 0; i < 28; ++i) {
        const float a = 2.0f * engine::kPi * static_cast<float>(i) / 28.0f;
        out.push_back({h.x * std::cos(a), h.y * std::sin(a)});
      }
      return out;
    case LookShape::RoundedRect: {
      // The corners are cut straight, which makes an octagon. The cut is 0.3 of the shorter half
      // side: half sides of 10 and 5 give 1.5.
      const float c = 0.3f * std::min(h.x, h.y);
      return {{-h.x + c, -h.y}, {h.x - c, -h.y}, {h.x, -h.y + c}, {h.x, h.y - c},
              {h.x - c, h.y},  {-h.x + c, h.y}, {-h.x, h.y - c}, {-h.x, -h.y + c}};
    }
  }
  return out;
}

struct WorldPiece {
  std::vector<Vec2> points;
  Color color;
};

// The drawn pieces of a world object in world units: an animal's silhouette in its
// catalogue colours, else its collider's shape, else the sprite's rectangle.
std::vector<WorldPiece> WorldPieces(const GameObject& go, const engine::SpriteRenderer& sprite,
                                    const zt::match::AnimalCatalogue* animals) {
  const engine::Transform& t = go.transform();
  std::vector<WorldPiece> out;
  // The offset is added before the transform, so it turns and scales with the object. The points
  // come by value and can be changed and moved into the result.
  auto toWorld = [&](std::vector<Vec2> local, Vec2 offset, Color color = {}) {
    for (Vec2& p : local) p = t.TransformPoint(p + offset);
    out.push_back({std::move(local), Tint(color, sprite.color)});
  };
  if (const auto* entry = animals ? animals->FindByTemplate(sprite.sprite) : nullptr) {
    for (const auto& piece : entry->pieces) toWorld(piece.points, {}, piece.accent ? entry->accentColor : entry->bodyColor);
    return out;
  }
  // A look registered for the sprite's name goes before the colliders, so such an object is not
  // drawn in its collider's shape.
  if (const SpriteLook* look = FindSpriteLook(sprite.sprite)) {
    toWorld(Outline(look->shape, sprite.size * 0.5f), {}, look->color);
    return out;
  }
  // A polygon collider without pieces falls through to the next choice; otherwise the object would
  // draw nothing.
  if (auto* poly = go.GetComponent<engine::PolygonCollider2D>(); poly && poly->pieceCount() > 0) {
    for (const auto& piece : poly->pieces()) toWorld(piece, poly->offset());
    return out;
  }
  if (auto* box = go.GetComponent<engine::BoxCollider2D>()) {
    const Vec2 h = box->size() * 0.5f;
    toWorld({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, box->offset());
    return out;
  }
  if (auto* circle = go.GetComponent<engine::CircleCollider2D>()) {
    std::vector<Vec2> ring;
    // Twenty points, 18 degrees apart, close the full 360.
    for (int i = 0; i < 20; ++i) ring.push_back(Vec2::Rotate({circle->radius(), 0}, 18.0f * static_cast<float>(i)));
    toWorld(ring, circle->offset());
    return out;
  }
  const Vec2 h = sprite.size * 0.5f;
  toWorld({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, {});
  return out;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), text_(renderer, std::move(fontPath)), art_(renderer) {}

bool SceneRenderer::DrawArt(std::string_view name, Vec2 center, Vec2 size, Color tint, float angle) {
  if (!art_.Has(name)) return false;
  list_.AddArt(name, center, size, tint, angle, source_);
  return true;
}

void SceneRenderer::RenderArt(const DrawItem& item) {
  SDL_Texture* tex = art_.Get(item.text, item.size.x, item.size.y);
  if (!tex) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return;
  const float fit = std::min(item.size.x / static_cast<float>(tw), item.size.y / static_cast<float>(th));
  const float dw = static_cast<float>(tw) * fit, dh = static_cast<float>(th) * fit;
  const SDL_Color c = ToSdl(item.color);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  const SDL_FRect dst{item.center.x - dw * 0.5f, screenHeight_ - item.center.y - dh * 0.5f, dw, dh};
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -item.angle, nullptr, SDL_FLIP_NONE);
}

const DrawList& SceneRenderer::Build(engine::Runtime& runtime) {
  const engine::Camera* camera = engine::Camera::Main(runtime);
  source_ = nullptr;
  list_.Clear(camera ? camera->backgroundColor : Color::Black(), runtime.screenSize());
  DrawWorld(runtime);
  DrawInterface(runtime);
  source_ = nullptr;
  return list_;
}

void SceneRenderer::Render() {
  screenHeight_ = list_.screenSize().y;
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  // An edge one window pixel wide, however the screen is scaled into the window.
  edgeWidth_ = 1.0f / std::max(0.01f, std::min(scaleX, scaleY));
  const SDL_Color bg = ToSdl(list_.background());
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  // Polygons in a row go to the renderer as one batch of triangles, drawn in list order:
  // a software GL pays for each call far more than for each triangle.
  batch_.clear();
  for (const DrawItem& item : list_.items()) {
    if (item.kind == DrawItem::Kind::Polygon) {
      BatchPolygon(list_.PointsOf(item), item.color, item.outline);
      continue;
    }
    FlushBatch();
    if (item.kind == DrawItem::Kind::Art)
      RenderArt(item);
    else
      RenderText(item);
  }
  FlushBatch();
  text_.EndFrame();
}

void SceneRenderer::FlushBatch() {
  if (batch_.empty()) return;
  // Blending reads back every pixel it writes; opaque pieces need none of it.
  SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
  batch_.clear();
  batchOpaque_ = true;
}

void SceneRenderer::BatchPolygon(std::span<const Vec2> pts, Color color, bool outline) {
  auto at = [&](Vec2 p) { return SDL_FPoint{p.x, screenHeight_ - p.y}; };
  const SDL_Color c = ToSdl(color);
  batchOpaque_ = batchOpaque_ && c.a == 255;
  for (size_t i = 1; i + 1 < pts.size(); ++i)
    for (const Vec2& p : {pts[0], pts[i], pts[i + 1]}) batch_.push_back({at(p), c, {0, 0}});
  if (!outline) return;
  // Each edge as a thin quad along its inner side, so outlines stay in the same batch and
  // never reach past the polygon (a panel parked just off screen shows nothing of itself).
  float area = 0.0f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  const float inward = area > 0.0f ? 1.0f : area < 0.0f ? -1.0f : 0.0f;
  const SDL_Color edge = ToSdl(Darker(color));
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    const Vec2 along = b - a;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    if (length <= 0.0f) continue;
    const Vec2 normal{-along.y / length * edgeWidth_, along.x / length * edgeWidth_};
    // A flat polygon has no inside: its edges are drawn as lines across it.
    const Vec2 from = inward != 0.0f ? Vec2{} : normal * -0.5f;
    const Vec2 to = inward != 0.0f ? normal * inward : normal * 0.5f;
    const SDL_FPoint q[4] = {at(a + from), at(b + from), at(b + to), at(a + to)};
    for (int k : {0, 1, 2, 0, 2, 3}) batch_.push_back({q[k], edge, {0, 0}});
  }
}

void SceneRenderer::DrawIcon(LookIcon icon, Color ink, Vec2 center, float halfSize, Color tint, float angle) {
  // Pieces meet edge to edge; outlines would draw seams across an arrow.
  for (IconPiece& piece : IconPieces(icon, ink)) {
    // Scales the unit-square point first, then turns it about the icon's own centre, then moves it
    // into place.
    for (Vec2& p : piece.points) p = center + Vec2::Rotate(p * halfSize, angle);
    FillPolygon(piece.points, Tint(piece.color, tint), false);
  }
}

void SceneRenderer::DrawIconAnimal(const match::AnimalEntry& animal, Vec2 center, float radius, Color tint,
                                   float angle) {
  std::vector<Vec2> badge = Outline(LookShape::Ellipse, {radius, radius});
  for (Vec2& p : badge) p += center;
  FillPolygon(badge, Tint(kIconBadgeColor, tint));
  const engine::Rect bounds = match::PiecesBounds(animal.pieces);
  const float longest = std::max(bounds.size.x, bounds.size.y);
  // An animal without extent would divide by zero below; its badge is already drawn and stays.
  if (longest <= 0.0f) return;
  // The whole animal inside the badge's circle, whatever its proportions.
  const float scale = kIconAnimalFill * 2.0f * radius / longest;
  for (const auto& piece : animal.pieces) {
    std::vector<Vec2> points = piece.points;
    // Subtracting the centre of the bounds puts the animal in the middle of the badge even when
    // its pieces are not drawn around their origin.
    for (Vec2& p : points) p = center + Vec2::Rotate((p - bounds.center) * scale, angle);
    FillPolygon(points, Tint(piece.accent ? animal.accentColor : animal.bodyColor, tint));
  }
}

void SceneRenderer::DrawStandingAnimal(const match::AnimalEntry& animal, Vec2 center, Vec2 half, Color tint, float angle) {
  const engine::Rect bounds = match::PiecesBounds(animal.pieces);
  if (bounds.size.x <= 0.0f || bounds.size.y <= 0.0f) return;
  const float scale = std::min(2.0f * half.x / bounds.size.x, 2.0f * half.y / bounds.size.y);
  // Its feet on the picture's bottom edge, as it stands on the stage.
  const Vec2 feet = center - Vec2{0.0f, half.y - bounds.size.y * scale * 0.5f};
  for (const auto& piece : animal.pieces) {
    std::vector<Vec2> points = piece.points;
    for (Vec2& p : points) p = feet + Vec2::Rotate((p - bounds.center) * scale, angle);
    FillPolygon(points, Tint(piece.accent ? animal.accentColor : animal.bodyColor, tint));
  }
}

void SceneRenderer::RenderText(const DrawItem& item) {
  int w = 0, h = 0;
  SDL_Texture* tex = text_.Get(item.text, item.pixelSize, item.color, &w, &h);
  if (!tex) return;
  const float maxWidth = item.maxWidth;
  // Too wide a text is set again in a smaller size, which keeps its glyphs sharp; what a
  // font's rounding still leaves too wide is squeezed.
  if (maxWidth > 0.0f && static_cast<float>(w) > maxWidth) {
    const int smaller = static_cast<int>(static_cast<float>(item.pixelSize) * maxWidth / static_cast<float>(w));
    if (smaller > 0)
      if (SDL_Texture* fitted = text_.Get(item.text, smaller, item.color, &w, &h)) tex = fitted;
  }
  float dw = static_cast<float>(w), dh = static_cast<float>(h);
  if (maxWidth > 0.0f && dw > maxWidth) {
    dh *= maxWidth / dw;
    dw = maxWidth;
  }
  const SDL_FRect dst{item.center.x - dw * 0.5f, screenHeight_ - item.center.y - dh * 0.5f, dw, dh};
  // SDL turns clockwise on a screen whose y points down; the game turns counter-clockwise.
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -item.angle, nullptr, SDL_FLIP_NONE);
}

namespace {
constexpr float kTallFieldRatio = 0.3f;  // height over width beyond a one-line field
constexpr float kLineOfWidth = 0.1f;     // a tall field's text height, of its half width
}  // namespace

void SceneRenderer::DrawFieldText(const engine::InputField& field, Vec2 center, Vec2 half) {
  // Compared by address: only the very field handed over as the one being typed into gets the
  // composition and the caret.
  const bool typing = &field == typingField_;
  const Color ink = Color::FromBytes(40, 40, 40);
  // A field with a label of its own shows its text there; only the composition is added, under it.
  if (!field.gameObject().GetComponentsInChildren<engine::Label>(true).empty()) {
    if (typing && !composition_.empty()) DrawText(composition_, center - Vec2{0, half.y * 1.6f}, static_cast<int>(half.y), ink);
    return;
  }
  std::string text = ShownFieldText(field, typing ? std::string_view(composition_) : std::string_view());
  // Decided before the caret is added, so an empty field in use still shows its placeholder in
  // grey, with the caret behind it.
  const bool placeholder = text.empty();
  if (placeholder) text = field.placeholder;
  if (typing) text += "|";
  if (text.empty()) return;
  // A tall field (a comment box) writes in a line's size for its width, not its own height.
  const bool tall = half.y > half.x * kTallFieldRatio;
  // Half sides of 200 and 30 make a one-line field with text of size 33. At 200 and 100 the field
  // is tall, since 100 exceeds 60, and the size is the smaller of 110 and 20.
  const int size = static_cast<int>(tall ? std::min(half.y * 1.1f, half.x * kLineOfWidth) : half.y * 1.1f);
  DrawText(text, center, size, placeholder ? Color::FromBytes(150, 150, 150) : ink);
}

void SceneRenderer::DrawWorld(engine::Runtime& runtime) {
  const engine::Camera* camera = engine::Camera::Main(runtime);
  if (!camera) return;
  std::vector<const engine::SpriteRenderer*> sprites;
  runtime.ForEachObject([&](GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return;
    if (auto* s = go.GetComponent<engine::SpriteRenderer>(); s && s->enabled()) sprites.push_back(s);
  });
  std::stable_sort(sprites.begin(), sprites.end(),
                   [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
  const auto* animals = zt::match::RegisteredAnimalCatalogue(runtime);
  for (const auto* s : sprites) {
    source_ = &s->gameObject();
    // A decoration with a drawing (the sun, clouds) is drawn as it; animals keep their pieces.
    if (!(animals && animals->FindByTemplate(s->sprite)) && art_.Has(s->sprite)) {
      const engine::Transform& t = s->gameObject().transform();
      const Vec2 a = camera->WorldToScreenPoint(t.TransformPoint({-s->size.x * 0.5f, -s->size.y * 0.5f}));
      const Vec2 b = camera->WorldToScreenPoint(t.TransformPoint({s->size.x * 0.5f, s->size.y * 0.5f}));
      const Vec2 centre = (a + b) * 0.5f;
      const float turn = t.rotation();
      const Vec2 span = Vec2::Rotate(b - a, -turn);
      if (DrawArt(s->sprite, centre, {std::abs(span.x), std::abs(span.y)}, s->color, turn)) continue;
    }
    for (auto& piece : WorldPieces(s->gameObject(), *s, animals)) {
      for (Vec2& p : piece.points) p = camera->WorldToScreenPoint(p);
      FillPolygon(piece.points, piece.color);
    }
  }
}

void SceneRenderer::DrawInterface(engine::Runtime& runtime) {
  const auto* animals = zt::match::RegisteredAnimalCatalogue(runtime);
  // The order pointer hits are tested in, so what is drawn on top is what a tap reaches.
  {
    for (auto* graphic : engine::InterfaceDrawOrder(runtime)) {
      const auto rect = graphic->screenRect();
      if (!rect || graphic->color.a <= 0.0f) continue;
      source_ = &graphic->gameObject();
      const Vec2 c = rect->center, h = rect->size * 0.5f;
      // Turned as its transform is (the "VS" text spins), about its own centre.
      const float angle = graphic->transform().rotation();
      if (auto* label = dynamic_cast<engine::Label*>(graphic)) {
        const float scale = graphic->size.y > 0 ? rect->size.y / graphic->size.y : 1.0f;
        // A label's text stays inside its width and inside the screen.
        float room = runtime.screenSize().x;
        if (rect->size.x > 0.0f) room = std::min(room, rect->size.x);
        DrawText(label->text, c, static_cast<int>(static_cast<float>(label->fontSize) * scale + 0.5f), label->color, room, angle);
      } else if (auto* image = dynamic_cast<engine::Image*>(graphic)) {
        if (!image->sprite.empty() && DrawArt(image->sprite, c, rect->size, image->color, angle)) {
          if (auto* field = image->gameObject().GetComponent<engine::InputField>()) DrawFieldText(*field, c, h);
          continue;
        }
        if (const auto* animal = animals ? animals->FindByTemplate(image->sprite) : nullptr) {
          DrawStandingAnimal(*animal, c, h, image->color, angle);
          continue;
        }
        if (const auto* animal = animals ? FindIconAnimal(*animals, image->sprite) : nullptr) {
          DrawIconAnimal(*animal, c, std::min(h.x, h.y), image->color, angle);
          continue;
        }
        const SpriteLook* look = FindSpriteLook(image->sprite);
        if (!look && !image->sprite.empty()) continue;  // a picture we have no look for yet
        std::vector<Vec2> outline = Outline(look ? look->shape : LookShape::Rect, h);
        for (Vec2& p : outline) p = c + Vec2::Rotate(p, angle);
        FillPolygon(outline, look ? Tint(look->color, image->color) : image->color);
        if (auto* field = image->gameObject().GetComponent<engine::InputField>()) DrawFieldText(*field, c, h);
        if (!look) continue;
        // The icon keeps its shape inside a stretched picture and fades with it.
        if (look->icon != LookIcon::None)
          DrawIcon(look->icon, look->ink, c, 0.8f * std::min(h.x, h.y), {1, 1, 1, image->color.a}, angle);
        if (!look->caption.empty())
          DrawText(std::string(look->caption), c, static_cast<int>(h.y * 1.1f), engine::Color::White(), 0.0f, angle);
      }
    }
  }
}

}  // namespace zt::app
