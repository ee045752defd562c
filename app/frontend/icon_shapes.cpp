/*
 * Builds each pictogram as a list of convex polygons from a few helpers for ellipses, boxes and an
 * arc with an arrowhead. The order of the list matters, since later pieces cover earlier ones. No
 * state is kept between calls.
 */
#include "app/frontend/icon_shapes.h"

#include <cmath>

namespace zt::app {

namespace {

using engine::Color;
using engine::Vec2;

constexpr int kEllipseSteps = 24;

Vec2 OnCircle(float radius, float degrees) {
  const float a = degrees * engine::kDegToRad;
  return {radius * std::cos(a), radius * std::sin(a)};
}

IconPiece Ellipse(Vec2 centre, float rx, float ry, Color color) {
  IconPiece piece{{}, color};
  for (int i = 0; i < kEllipseSteps; ++i) {
    const float a = 2.0f * engine::kPi * static_cast<float>(i) / kEllipseSteps;
    piece.points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  return piece;
}

IconPiece Box(Vec2 lo, Vec2 hi, Color color) { return {{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, color}; }

// A ring arc turning clockwise from `from` degrees through `sweep` degrees, with the
// arrowhead at its end pointing on around the circle.
void ClockwiseArrow(std::vector<IconPiece>& out, float from, float sweep, Color ink) {
  // A ring is not convex, so the arc is cut into four-cornered slices; a sweep of 270 degrees
  // gives 18 slices of 15 degrees.
  constexpr float kInner = 0.46f, kOuter = 0.64f, kMiddle = (kInner + kOuter) * 0.5f;
  constexpr int kSegments = 18;
  for (int i = 0; i < kSegments; ++i) {
    // Angles grow counter-clockwise with y up, so going clockwise means subtracting: from 60, the
    // first slice runs from 60 to 45 and the last ends at -210.
    const float a0 = from - sweep * static_cast<float>(i) / kSegments;
    const float a1 = from - sweep * static_cast<float>(i + 1) / kSegments;
    out.push_back({{OnCircle(kInner, a1), OnCircle(kOuter, a1), OnCircle(kOuter, a0), OnCircle(kInner, a0)}, ink});
  }
  const float end = from - sweep;
  // The direction of clockwise travel at the arc's end. At -210 degrees, on the upper left, it is
  // about (0.5, 0.87): up and to the right.
  const Vec2 tangent{std::sin(end * engine::kDegToRad), -std::cos(end * engine::kDegToRad)};
  const Vec2 tip = OnCircle(kMiddle, end) + tangent * 0.36f;
  // The head's base runs from radius 0.32 to 0.78, wider than the band on both sides.
  out.push_back({{OnCircle(kInner - 0.14f, end), OnCircle(kOuter + 0.14f, end), tip}, ink});
}

}  // namespace

std::vector<IconPiece> IconPieces(LookIcon icon, Color ink) {
  std::vector<IconPiece> out;
  switch (icon) {
    case LookIcon::None:
      break;
    case LookIcon::RotateArrow:
      // Open at the top, like a clock hand's way round.
      ClockwiseArrow(out, 60.0f, 270.0f, ink);
      break;
    case LookIcon::HoldRotateArrow:
      ClockwiseArrow(out, 60.0f, 270.0f, ink);
      out.push_back(Ellipse({0.0f, 0.0f}, 0.16f, 0.16f, ink));  // held: it keeps turning
      break;
    case LookIcon::SwapArrows:
      // The shaft ends at 0.22 and its head starts at 0.2, an overlap that leaves no gap. The
      // second arrow is the first turned by half a circle.
      out.push_back(Box({-0.6f, 0.2f}, {0.22f, 0.4f}, ink));
      out.push_back({{{0.2f, 0.0f}, {0.66f, 0.3f}, {0.2f, 0.6f}}, ink});
      out.push_back(Box({-0.22f, -0.4f}, {0.6f, -0.2f}, ink));
      out.push_back({{{-0.2f, 0.0f}, {-0.2f, -0.6f}, {-0.66f, -0.3f}}, ink});
      break;
    case LookIcon::Chick: {
      const Color yellow = Color::FromBytes(255, 214, 40), wing = Color::FromBytes(240, 180, 20);
      // Body and head come first, so that the wing, beak and eye lie on top.
      out.push_back(Ellipse({0.0f, -0.2f}, 0.5f, 0.46f, yellow));
      out.push_back(Ellipse({0.14f, 0.34f}, 0.32f, 0.32f, yellow));
      out.push_back(Ellipse({-0.12f, -0.24f}, 0.28f, 0.17f, wing));
      out.push_back({{{0.42f, 0.26f}, {0.7f, 0.34f}, {0.42f, 0.44f}}, Color::FromBytes(255, 120, 30)});
      out.push_back(Ellipse({0.24f, 0.42f}, 0.06f, 0.06f, Color::FromBytes(40, 30, 30)));
      break;
    }
  }
  return out;
}

}  // namespace zt::app
