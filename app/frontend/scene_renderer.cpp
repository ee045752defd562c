#include "app/frontend/scene_renderer.h"

#include "app/frontend/icon_animal_looks.h"
#include "app/frontend/sdl_text_input.h"
#include "app/frontend/sprite_looks.h"

#include <algorithm>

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

SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(engine::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The share of the badge's diameter the icon animal's longer side takes.
constexpr float kIconAnimalFill = 0.72f;

Color Darker(Color c) { return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a}; }

Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A picture's outline around the origin, half-size `h`, in its shape.
std::vector<Vec2> Outline(LookShape shape, Vec2 h) {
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
  auto toWorld = [&](std::vector<Vec2> local, Vec2 offset, Color color = {}) {
    for (Vec2& p : local) p = t.TransformPoint(p + offset);
    out.push_back({std::move(local), Tint(color, sprite.color)});
  };
  if (const auto* entry = animals ? animals->FindByTemplate(sprite.sprite) : nullptr) {
    for (const auto& piece : entry->pieces) toWorld(piece.points, {}, piece.accent ? entry->accentColor : entry->bodyColor);
    return out;
  }
  if (const SpriteLook* look = FindSpriteLook(sprite.sprite)) {
    toWorld(Outline(look->shape, sprite.size * 0.5f), {}, look->color);
    return out;
  }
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
    : renderer_(renderer), text_(renderer, std::move(fontPath)) {}

void SceneRenderer::Draw(engine::Runtime& runtime) {
  screenHeight_ = runtime.screenSize().y;
  const engine::Camera* camera = engine::Camera::Main(runtime);
  const SDL_Color bg = ToSdl(camera ? camera->backgroundColor : Color::Black());
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  DrawWorld(runtime);
  DrawInterface(runtime);
  text_.EndFrame();
}

void SceneRenderer::FillPolygon(const std::vector<Vec2>& pts, Color color, bool outline) {
  if (pts.size() < 3) return;
  const SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> verts;
  for (size_t i = 1; i + 1 < pts.size(); ++i)
    for (const Vec2& p : {pts[0], pts[i], pts[i + 1]}) verts.push_back({{p.x, screenHeight_ - p.y}, c, {0, 0}});
  SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
  if (!outline) return;
  const SDL_Color edge = ToSdl(Darker(color));
  SDL_SetRenderDrawColor(renderer_, edge.r, edge.g, edge.b, edge.a);
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    SDL_RenderDrawLineF(renderer_, a.x, screenHeight_ - a.y, b.x, screenHeight_ - b.y);
  }
}

void SceneRenderer::DrawIcon(LookIcon icon, Color ink, Vec2 center, float halfSize, Color tint, float angle) {
  // Pieces meet edge to edge; outlines would draw seams across an arrow.
  for (IconPiece& piece : IconPieces(icon, ink)) {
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
  if (longest <= 0.0f) return;
  // The whole animal inside the badge's circle, whatever its proportions.
  const float scale = kIconAnimalFill * 2.0f * radius / longest;
  for (const auto& piece : animal.pieces) {
    std::vector<Vec2> points = piece.points;
    for (Vec2& p : points) p = center + Vec2::Rotate((p - bounds.center) * scale, angle);
    FillPolygon(points, Tint(piece.accent ? animal.accentColor : animal.bodyColor, tint));
  }
}

void SceneRenderer::DrawText(const std::string& text, Vec2 center, int pixelSize, Color color, float maxWidth,
                             float angle) {
  int w = 0, h = 0;
  SDL_Texture* tex = text_.Get(text, pixelSize, color, &w, &h);
  if (!tex) return;
  // Too wide a text is set again in a smaller size, which keeps its glyphs sharp; what a
  // font's rounding still leaves too wide is squeezed.
  if (maxWidth > 0.0f && static_cast<float>(w) > maxWidth) {
    const int smaller = static_cast<int>(static_cast<float>(pixelSize) * maxWidth / static_cast<float>(w));
    if (smaller > 0)
      if (SDL_Texture* fitted = text_.Get(text, smaller, color, &w, &h)) tex = fitted;
  }
  float dw = static_cast<float>(w), dh = static_cast<float>(h);
  if (maxWidth > 0.0f && dw > maxWidth) {
    dh *= maxWidth / dw;
    dw = maxWidth;
  }
  const SDL_FRect dst{center.x - dw * 0.5f, screenHeight_ - center.y - dh * 0.5f, dw, dh};
  // SDL turns clockwise on a screen whose y points down; the game turns counter-clockwise.
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -angle, nullptr, SDL_FLIP_NONE);
}

namespace {
constexpr float kTallFieldRatio = 0.3f;  // height over width beyond a one-line field
constexpr float kLineOfWidth = 0.1f;     // a tall field's text height, of its half width
}  // namespace

void SceneRenderer::DrawFieldText(const engine::InputField& field, Vec2 center, Vec2 half) {
  const bool typing = &field == typingField_;
  const Color ink = Color::FromBytes(40, 40, 40);
  // A field with a label of its own shows its text there; only the composition is added, under it.
  if (!field.gameObject().GetComponentsInChildren<engine::Label>(true).empty()) {
    if (typing && !composition_.empty()) DrawText(composition_, center - Vec2{0, half.y * 1.6f}, static_cast<int>(half.y), ink);
    return;
  }
  std::string text = ShownFieldText(field, typing ? std::string_view(composition_) : std::string_view());
  const bool placeholder = text.empty();
  if (placeholder) text = field.placeholder;
  if (typing) text += "|";
  if (text.empty()) return;
  // A tall field (a comment box) writes in a line's size for its width, not its own height.
  const bool tall = half.y > half.x * kTallFieldRatio;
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
