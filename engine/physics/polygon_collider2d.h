// A collider of several convex pieces that move and collide as one (a concave outline cut
// into convex parts). A piece that is not convex, has not 3 to 8 vertices or has no area is
// dropped with a log line when set; the others stay.
#pragma once

#include <vector>

#include "engine/physics/collider2d.h"

namespace zt::engine {

class PolygonCollider2D final : public Collider2D {
 public:
  using Piece = std::vector<Vec2>;

  // Replaces every piece; returns how many were accepted.
  int SetPieces(const std::vector<Piece>& pieces);
  // Adds one piece; false (with a log line) when it is rejected.
  bool AddPiece(const Piece& piece);
  void ClearPieces();

  const std::vector<Piece>& pieces() const { return pieces_; }
  int pieceCount() const { return static_cast<int>(pieces_.size()); }

 protected:
  void BuildShapes(const Affine2D& map, ShapeList& out) const override;

 private:
  bool Accept(const Piece& piece, size_t index);

  std::vector<Piece> pieces_;
};

}  // namespace zt::engine
