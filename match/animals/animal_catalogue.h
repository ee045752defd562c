// The animal catalogue: for every animal template ("animal0".."animal99" and the chick
// "hiyoko") its collision pieces, drawing colours, physics material, sprite extents, own z
// angle and scale, read from content/animals.json. Bad entries are logged and skipped.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/math.h"
#include "match/animals/animal_shape.h"

namespace zt::match {

inline constexpr const char* kAnimalCatalogueFile = "animals.json";
inline constexpr const char* kHiyokoTemplateName = "hiyoko";
inline constexpr int kMaxAnimalNumber = 99;

struct AnimalEntry {
  int number = -1;  // -1 for a template outside the animal numbering (the chick)
  std::string templateName;
  std::string silhouette;  // the shape's name in the content, for log lines
  std::vector<AnimalPiece> pieces;
  engine::Color bodyColor = engine::Color::White();
  engine::Color accentColor = engine::Color::Black();
  float density = 1.0f;
  float friction = 0.6f;
  float bounciness = 0.0f;
  engine::Vec2 spriteExtents;  // half-width and half-height, in local units
  float rz = 0.0f;             // the template's own z angle, degrees
  float scale = 1.0f;
};

class AnimalCatalogue {
 public:
  // Finds the content file and reads it; an empty catalogue (and an error line) when it is
  // missing or unreadable.
  static AnimalCatalogue LoadDefault(engine::Log& log);
  static AnimalCatalogue LoadFromFile(const std::filesystem::path& path, engine::Log& log);
  // `source` names the text in log lines.
  static AnimalCatalogue LoadFromString(std::string_view json, engine::Log& log,
                                        std::string_view source = kAnimalCatalogueFile);

  const AnimalEntry* FindByNumber(int number) const;
  const AnimalEntry* FindByTemplate(std::string_view templateName) const;
  const std::vector<AnimalEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<AnimalEntry> entries_;
};

}  // namespace zt::match
