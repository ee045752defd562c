/*
 * Hands small outlines, with vertices written out by hand, to the piece validator and to the area,
 * width and bounds functions, and compares the answers with values that can be worked out on
 * paper. The validator reports through a string, empty for a good piece, so its test matches a
 * fragment of the message and leaves the full wording free. No runtime or physics world is
 * involved.
 */
#include "match/animals/animal_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zt::match {
namespace {

using engine::Vec2;
using Points = std::vector<Vec2>;

TEST(AnimalShape, ValidatePiece) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Points points;
    const char* error;  // a fragment of the message; empty for a valid piece
  };
  // The pentagram turns left at all five corners, as a convex outline would, yet its turns add up
  // to 720 degrees instead of 360, so a corner-by-corner check alone would let it through.
  const Case cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, ""},
      {"triangle", {{0, 0}, {0.5f, 0}, {0.2f, 0.4f}}, ""},
      {"octagon", {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}}, ""},
      {"clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, "counter-clockwise"},
      {"concave", {{0, 0}, {2, 0}, {1, 0.3f}, {2, 1}, {0, 1}}, "convex"},
      {"straight corner", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, "on a line"},
      {"pentagram winds twice",
       {{1, 0}, {-0.809f, 0.588f}, {0.309f, -0.951f}, {0.309f, 0.951f}, {-0.809f, -0.588f}}, "winds"},
      {"needle", {{0, 0}, {2, 0}, {2, 0.02f}, {0, 0.02f}}, "thinner"},
      {"sliver triangle", {{0, 0}, {2, 0}, {1, 0.03f}}, "thinner"},
      {"two vertices", {{0, 0}, {1, 0}}, "vertices"},
      {"nine vertices",
       {{1, 0}, {0.77f, 0.64f}, {0.17f, 0.98f}, {-0.5f, 0.87f}, {-0.94f, 0.34f}, {-0.94f, -0.34f}, {-0.5f, -0.87f},
        {0.17f, -0.98f}, {0.77f, -0.64f}},
       "vertices"},
      {"not a number", {{0, 0}, {1, 0}, {nan, 1}}, "finite"},
      {"far away", {{0, 0}, {1, 0}, {1, 9}}, "5 units"},
      {"tiny edge", {{0, 0}, {1, 0}, {1, 1}, {0.995f, 1}, {0, 1}}, "shorter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = ValidatePiece(c.points);
    // Valid rows need their own branch: find with an empty fragment succeeds at position 0 of any
    // string, so a wrongly rejected piece would still pass.
    if (*c.error == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
  }
}

TEST(AnimalShape, AreaWidthAndBounds) {
  const Points rect = {{0, 0}, {2, 0}, {2, 0.5f}, {0, 0.5f}};
  EXPECT_FLOAT_EQ(PolygonArea(rect), 1.0f);
  EXPECT_FLOAT_EQ(PolygonMinWidth(rect), 0.5f);
  // A diamond's narrowest strip is across its edges, not along an axis.
  const Points diamond = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // The diamond has area 2 and sides of length sqrt(2), so opposite sides lie 2 / sqrt(2), about
  // 1.414, apart, while its extent along either axis is 2.
  EXPECT_NEAR(PolygonMinWidth(diamond), std::sqrt(2.0f), 1e-5f);
  // The two pieces together span x from -1 to 2 and y from -1 to 0.5, which gives the centre (0.5,
  // -0.25) and the size 3 by 1.5.
  const engine::Rect b = PiecesBounds({{rect, false}, {{{-1, -1}, {0, -1}, {0, 0}}, true}});
  EXPECT_FLOAT_EQ(b.center.x, 0.5f);
  EXPECT_FLOAT_EQ(b.center.y, -0.25f);
  EXPECT_FLOAT_EQ(b.size.x, 3.0f);
  EXPECT_FLOAT_EQ(b.size.y, 1.5f);
}

}  // namespace
}  // namespace zt::match
