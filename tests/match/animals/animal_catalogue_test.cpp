/*
 * Tests the animal catalogue both as shipped data and as a loader. The shipped entries are loaded
 * through a fixture and checked for complete numbers, valid shapes, sizes and believable masses.
 * Small JSON texts then show what the loader refuses, what it skips and which defaults it fills
 * in. Both halves judge a load by the entries that remain and by the count of log lines at warning
 * level or above, so the counter has to be attached to the log before the load starts.
 */
#include "match/animals/animal_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "match/animals/animal_draw.h"
#include "match/animals/animal_names.h"
#include "match/animals/content_file.h"

namespace zt::match {
namespace {

// Counts the lines at warning level or above, which the plain capture cannot tell apart.
struct Problems {
  explicit Problems(engine::Log& log) : lines(log) {
    // The comparison adds 0 or 1, so the count relies on the log levels being ordered by severity.
    log.AddSink([this](engine::LogLevel level, std::string_view) { count += level >= engine::LogLevel::Warning; });
  }
  engine::LogCapture lines;
  int count = 0;
};

// Scale stretches both axes, so it enters squared: a unit square of density 1.2 at scale 2 has
// mass 1 * 1.2 * 4 = 4.8. Piece areas are simply added, so an overlap would count twice.
float Mass(const AnimalEntry& e) {
  float area = 0.0f;
  for (const AnimalPiece& p : e.pieces) area += PolygonArea(p.points);
  return area * e.density * e.scale * e.scale;
}

class ShippedCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    Problems problems(log);
    catalogue = AnimalCatalogue::LoadDefault(log);
    warnings = problems.count;
  }
  engine::Log log{"test"};
  AnimalCatalogue catalogue;
  int warnings = 0;
};

TEST_F(ShippedCatalogue, LoadsWithoutAWarning) {
  EXPECT_EQ(warnings, 0);
  // A catalogue that came back empty without a word would pass the first check, so it must also
  // hold something.
  EXPECT_FALSE(catalogue.empty());
}

TEST_F(ShippedCatalogue, EveryDrawableNumberAndEveryNamedNumberHasATemplate) {
  for (int n : DrawableAnimalNumbers()) EXPECT_NE(catalogue.FindByNumber(n), nullptr) << "animal" << n;
  for (int n : kRedrawAnimalSet) EXPECT_NE(catalogue.FindByNumber(n), nullptr) << "animal" << n;
  // A number counts as named when its English name is not empty; the other numbers up to the
  // maximum may lack a template.
  for (int n = 0; n <= kMaxAnimalNumber; ++n) {
    if (DisplayNameForAnimalNumber(n, core::MRXLanguage::English).empty()) continue;
    EXPECT_NE(catalogue.FindByNumber(n), nullptr) << "animal" << n << " has a name but no template";
  }
  // The chick is found by template name only. Its number -1 means that it has none.
  const AnimalEntry* chick = catalogue.FindByTemplate(kHiyokoTemplateName);
  ASSERT_NE(chick, nullptr);
  EXPECT_EQ(chick->number, -1);
}

TEST_F(ShippedCatalogue, ShapesAreValidSizedAndStackable) {
  // Starting values at the far ends let the first entry set both. An empty catalogue would pass
  // this test, which is why loading is tested separately.
  float minDensity = 1e9f, maxDensity = 0.0f;
  for (const AnimalEntry& e : catalogue.entries()) {
    SCOPED_TRACE(e.templateName);
    // Number and name must agree: number 3 has to be called animal3, and only the chick may have a
    // negative number.
    EXPECT_EQ(e.number >= 0 ? AnimalTemplateName(e.number) : std::string(kHiyokoTemplateName), e.templateName);
    ASSERT_FALSE(e.pieces.empty());
    // An empty string from ValidatePiece means that the piece is accepted; otherwise the failure
    // shows its text.
    for (const AnimalPiece& p : e.pieces) EXPECT_EQ(ValidatePiece(p.points), "");
    const engine::Rect b = PiecesBounds(e.pieces);
    // The longer side once scaled has to lie between 0.5 and 3 units, with 0.001 of slack for
    // rounding. A piece 1 unit wide and 0.5 high at scale 2 measures 2 and passes.
    const float across = std::max(b.size.x, b.size.y) * e.scale;
    EXPECT_GE(across, 0.5f - 1e-3f);
    EXPECT_LE(across, 3.0f + 1e-3f);
    // The sprite covers the collider: the hanging height relies on it.
    EXPECT_GE(e.spriteExtents.x + 0.01f, std::abs(b.center.x) + b.size.x * 0.5f);
    // Centre distance plus half the size is the edge farthest from the origin. Bounds 1 high and
    // centred at 0.1 reach 0.6, so with the slack an extent of 0.59 is enough.
    EXPECT_GE(e.spriteExtents.y + 0.01f, std::abs(b.center.y) + b.size.y * 0.5f);
    EXPECT_GT(e.friction, 0.0f);
    minDensity = std::min(minDensity, e.density);
    maxDensity = std::max(maxDensity, e.density);
  }
  // A lightest density of 1.0 allows at most 1.5 for the heaviest.
  EXPECT_LE(maxDensity, minDensity * 1.5f) << "very different densities make towers wobble";
}

TEST_F(ShippedCatalogue, SizesFollowTheRealAnimals) {
  // The lookup is dereferenced directly, so every number used below needs an entry in the
  // catalogue.
  auto mass = [&](int n) { return Mass(*catalogue.FindByNumber(n)); };
  ASSERT_NE(catalogue.FindByNumber(0), nullptr);
  EXPECT_GT(mass(25), mass(0));         // African over Asian elephant
  EXPECT_GT(mass(0), 10 * mass(30));    // elephant over hedgehog
  EXPECT_GT(mass(10), mass(11));        // hippo over goat
  EXPECT_GT(mass(92), mass(99));        // brachiosaurus over compsognathus
  EXPECT_LT(mass(14), mass(27));        // chick under penguin
}

// The first line shows that the lookup works at all, so the refusals after it say something about
// the names: one climbs out of the folder, one is absolute, one is empty and one does not exist.
TEST(AnimalCatalogue, FindsItsContentFileAndRefusesPathsOutOfIt) {
  EXPECT_TRUE(FindContentFile(kAnimalCatalogueFile).has_value());
  EXPECT_FALSE(FindContentFile("../CMakeLists.txt").has_value());
  EXPECT_FALSE(FindContentFile("/etc/hostname").has_value());
  EXPECT_FALSE(FindContentFile("").has_value());
  EXPECT_FALSE(FindContentFile("no-such-file.json").has_value());
}

// A single entry without the list around it. It stands beside each bad entry below and, used a
// second time, is the repeated template itself.
constexpr const char* kGoodEntry =
    R"({"number": 3, "template": "animal3", "pieces": [{"points": [[-0.5,-0.5],[0.5,-0.5],[0.5,0.5],[-0.5,0.5]]}]})";

// One bad entry in a file with a good one: the bad one is skipped with a line, the good one stays.
TEST(AnimalCatalogue, RejectsBadEntriesOneByOne) {
  // Only the value of "pieces", a counter-clockwise unit square; the entries that use it add their
  // own closing brace.
  const std::string square = R"([{"points": [[-0.5,-0.5],[0.5,-0.5],[0.5,0.5],[-0.5,0.5]]}])";
  struct Case {
    const char* name;
    std::string entry;
    const char* logged;
  };
  // Each entry breaks one rule only, because exactly one problem line is expected. `logged` is a
  // part of that line, not the whole. In the scale case the unit square becomes 5 units across;
  // the needle is a valid rectangle but only 0.02 high.
  const Case cases[] = {
      {"concave piece",
       R"({"number": 4, "template": "animal4", "pieces": [{"points": [[0,0],[1,0],[0.5,0.2],[1,1],[0,1]]}]})",
       "piece 0 is not convex"},
      {"clockwise piece", R"({"number": 4, "template": "animal4", "pieces": [{"points": [[0,0],[0,1],[1,1],[1,0]]}]})",
       "counter-clockwise"},
      {"needle piece", R"({"number": 4, "template": "animal4", "pieces": [{"points": [[0,0],[1,0],[1,0.02],[0,0.02]]}]})",
       "thinner"},
      {"points not pairs", R"({"number": 4, "template": "animal4", "pieces": [{"points": [[0,0,1],[1,0],[1,1]]}]})",
       "[x, y]"},
      {"text as a point", R"({"number": 4, "template": "animal4", "pieces": [{"points": [["a",0],[1,0],[1,1]]}]})",
       "[x, y]"},
      {"no pieces", R"({"number": 4, "template": "animal4"})", "either"},
      {"empty pieces", R"({"number": 4, "template": "animal4", "pieces": []})", "non-empty"},
      {"name not after number", R"({"number": 4, "template": "animal5", "pieces": )" + square + "}", "\"animal4\""},
      {"number out of range", R"({"number": 100, "template": "animal100", "pieces": )" + square + "}", "0 to 99"},
      {"fractional number", R"({"number": 4.5, "template": "animal4", "pieces": )" + square + "}", "whole"},
      {"no template", R"({"number": 4, "pieces": )" + square + "}", "template"},
      {"unknown silhouette", R"({"number": 4, "template": "animal4", "silhouette": "unicorn"})", "unknown"},
      {"bad colour", R"({"number": 4, "template": "animal4", "body": "red", "pieces": )" + square + "}", "colour"},
      {"zero density", R"({"number": 4, "template": "animal4", "density": 0, "pieces": )" + square + "}", "density"},
      {"density as text", R"({"number": 4, "template": "animal4", "density": "1", "pieces": )" + square + "}",
       "density"},
      {"bounciness above 1", R"({"number": 4, "template": "animal4", "bounciness": 2, "pieces": )" + square + "}",
       "bounciness"},
      {"negative scale", R"({"number": 4, "template": "animal4", "scale": -1, "pieces": )" + square + "}", "scale"},
      {"bad extents", R"({"number": 4, "template": "animal4", "extents": [0.5], "pieces": )" + square + "}",
       "extents"},
      {"too big once scaled", R"({"number": 4, "template": "animal4", "scale": 5, "pieces": )" + square + "}",
       "units across"},
      {"not an object", R"(42)", "not an object"},
      {"repeated template", kGoodEntry, "repeats"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log log;
    log.SetSink({});
    Problems problems(log);
    // The good entry comes first, so its template name is already taken when the last case repeats
    // it.
    const std::string json = std::string(R"({"animals": [)") + kGoodEntry + "," + c.entry + "]}";
    const AnimalCatalogue catalogue = AnimalCatalogue::LoadFromString(json, log);
    // One bad entry must give one line, with no follow-up complaints about the same entry.
    EXPECT_EQ(problems.count, 1);
    EXPECT_TRUE(problems.lines.Contains(c.logged)) << (problems.lines.lines().empty() ? "" : problems.lines.lines()[0]);
    EXPECT_TRUE(problems.lines.Contains("skipped"));
    ASSERT_EQ(catalogue.entries().size(), 1u);
    EXPECT_EQ(catalogue.entries()[0].templateName, "animal3");
  }
}

TEST(AnimalCatalogue, RejectsBadFilesWithoutCrashing) {
  // Nothing, cut-off text, plain words, a list at the top, "animals" of the wrong type and
  // "animals" missing: each must give an empty catalogue and a single line.
  for (const char* text : {"", "{", "not json", "[1, 2]", R"({"animals": 5})", R"({"silhouettes": {}})"}) {
    SCOPED_TRACE(text);
    engine::Log log;
    log.SetSink({});
    Problems problems(log);
    EXPECT_TRUE(AnimalCatalogue::LoadFromString(text, log).empty());
    EXPECT_EQ(problems.count, 1);
    EXPECT_TRUE(problems.lines.Contains("no animals loaded"));
  }
  engine::Log log;
  log.SetSink({});
  Problems problems(log);
  EXPECT_TRUE(AnimalCatalogue::LoadFromFile("/nonexistent/animals.json", log).empty());
  EXPECT_TRUE(problems.lines.Contains("cannot read"));
}

// Three animals share two silhouettes: one sets every field, one sets almost none and one names a
// silhouette that was refused for having two points. The refusal must cost only the animal that
// depends on it.
TEST(AnimalCatalogue, SharedSilhouettesAndDefaults) {
  const char* json = R"({
    "silhouettes": {
      "block": [{"points": [[-0.5,-0.25],[0.5,-0.25],[0.5,0.25],[-0.5,0.25]], "accent": true}],
      "broken": [{"points": [[0,0],[1,0]]}]
    },
    "animals": [
      {"number": 7, "template": "animal7", "silhouette": "block", "body": "#ff0080", "accent": "#00000080",
       "density": 1.2, "friction": 0.4, "bounciness": 0.1, "rz": 45, "scale": 2, "extents": [0.6, 0.3]},
      {"template": "hiyoko", "silhouette": "block"},
      {"number": 8, "template": "animal8", "silhouette": "broken"}
    ]})";
  engine::Log log;
  log.SetSink({});
  Problems problems(log);
  const AnimalCatalogue catalogue = AnimalCatalogue::LoadFromString(json, log);
  // One line for the broken silhouette, one for the animal that uses it.
  EXPECT_EQ(problems.count, 2);
  EXPECT_TRUE(problems.lines.Contains("silhouette \"broken\" piece 0"));
  EXPECT_EQ(catalogue.FindByNumber(8), nullptr);

  const AnimalEntry* a = catalogue.FindByNumber(7);
  ASSERT_NE(a, nullptr);
  // Equal pointers show that both lookups lead to the same stored entry.
  EXPECT_EQ(a, catalogue.FindByTemplate("animal7"));
  EXPECT_EQ(a->silhouette, "block");
  ASSERT_EQ(a->pieces.size(), 1u);
  EXPECT_TRUE(a->pieces[0].accent);
  // Two hex digits for each channel: ff, 00 and 80 are 255, 0 and 128. A fourth pair, as in the
  // accent, is the alpha.
  EXPECT_EQ(a->bodyColor, engine::Color::FromBytes(255, 0, 128));
  EXPECT_EQ(a->accentColor, engine::Color::FromBytes(0, 0, 0, 128));
  EXPECT_FLOAT_EQ(a->density, 1.2f);
  EXPECT_FLOAT_EQ(a->friction, 0.4f);
  EXPECT_FLOAT_EQ(a->bounciness, 0.1f);
  EXPECT_FLOAT_EQ(a->rz, 45.0f);
  EXPECT_FLOAT_EQ(a->scale, 2.0f);
  EXPECT_EQ(a->spriteExtents, (engine::Vec2{0.6f, 0.3f}));

  // Without extents the sprite covers the pieces; without a material the defaults hold.
  const AnimalEntry* chick = catalogue.FindByTemplate("hiyoko");
  ASSERT_NE(chick, nullptr);
  EXPECT_EQ(chick->number, -1);
  // The block runs from -0.5 to 0.5 and from -0.25 to 0.25, so its half sizes become the extents.
  EXPECT_EQ(chick->spriteExtents, (engine::Vec2{0.5f, 0.25f}));
  EXPECT_FLOAT_EQ(chick->density, 1.0f);
  EXPECT_FLOAT_EQ(chick->scale, 1.0f);
  // -1 marks a missing number and is not a key, so looking it up must not return the chick.
  EXPECT_EQ(catalogue.FindByNumber(-1), nullptr);
}

}  // namespace
}  // namespace zt::match
