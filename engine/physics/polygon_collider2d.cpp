/*
 * Holds a collider's convex pieces and turns them into Box2D polygons. Pieces enter through one
 * shared check, which logs and drops a bad one, and a stored change is followed by
 * MarkShapeChanged. BuildShapes later maps the stored points, which themselves stay unmapped.
 */
#include "engine/physics/polygon_collider2d.h"

#include <string>

#include "engine/game_object.h"
#include "engine/physics/convex_piece.h"
#include "engine/physics/shape_list.h"
#include "engine/runtime.h"

namespace zt::engine {

bool PolygonCollider2D::Accept(const Piece& piece, size_t index) {
  const std::string problem = CheckConvexPiece(piece);
  if (problem.empty()) return true;
  runtime().log().Warning("PolygonCollider2D on \"" + gameObject().name() + "\": piece " + std::to_string(index) +
                          " rejected: it " + problem);
  return false;
}

int PolygonCollider2D::SetPieces(const std::vector<Piece>& pieces) {
  pieces_.clear();
  for (size_t i = 0; i < pieces.size(); ++i)
    if (Accept(pieces[i], i)) pieces_.push_back(pieces[i]);
  // Marked even if every piece was rejected, because the old ones are already gone.
  MarkShapeChanged();
  return pieceCount();
}

bool PolygonCollider2D::AddPiece(const Piece& piece) {
  if (!Accept(piece, pieces_.size())) return false;
  pieces_.push_back(piece);
  MarkShapeChanged();
  return true;
}

void PolygonCollider2D::ClearPieces() {
  pieces_.clear();
  MarkShapeChanged();
}

void PolygonCollider2D::BuildShapes(const Affine2D& map, ShapeList& out) const {
  Vec2 mapped[kMaxPieceVertices];
  for (const Piece& piece : pieces_) {
    // The offset is added before mapping, so it scales and turns with the points.
    for (size_t i = 0; i < piece.size(); ++i) mapped[i] = map.Apply(piece[i] + offset());
    out.AddPolygon(std::span<const Vec2>(mapped, piece.size()));  // a zero scale leaves no shape
  }
}

}  // namespace zt::engine
