// The key table is made from core/keys/key_list.def, and the compiler checks that each
// constant of the list has its row. What it cannot see is a key constant written by hand
// somewhere else: this test reads the repository's own code for one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "layers/layer_table.h"

#ifndef ZT_SOURCE_ROOT
#error "ZT_SOURCE_ROOT must name the repository's top directory"
#endif

namespace zt::core::keys {
namespace {

namespace fs = std::filesystem;

// A declaration of a stored key with a fixed name: `ObscuredKey<int> name{"...", ...}`.
bool DeclaresAKeyConstant(const std::string& line) {
  static const std::regex kDeclaration(
      R"(\b(PrefKey|ObscuredKey|Key|KeyWithoutDefault|SaveFileKey|RecordBase)\s*<[^;{]*>\s+\w+\s*\{|\bKeychainKey\s+\w+\s*\{)");
  return std::regex_search(line, kDeclaration);
}

TEST(KeyList, TheMatcherSeesHandWrittenKeys) {
  struct Case {
    const char* line;
    bool declares;
  };
  const Case cases[] = {
      {R"(inline constexpr ObscuredKey<bool> banforever{"banforever", false};)", true},
      {R"(constexpr keys::PrefKey<int> volume{"volume", 1};)", true},
      {R"(inline constexpr Key<StoreKind::Obscured, int> coins {"coins", 0};)", true},
      {R"(inline constexpr KeychainKey token{"token"};)", true},
      {R"(constexpr RecordBase<int> Wins{"Wins", 0};)", true},
      {R"(inline constexpr SaveFileKey<int> MyList{"MyList"};)", true},
      {R"(const int coins = keys::Read(stores, keys::coin_count);)", false},
      {R"(NamedKey<StoreKind::Obscured, T> RecordKey(const RecordBase<T>& base, const RecordScope& scope) {)", false},
      {R"(constexpr KeyInfo Info(const KeychainKey& k) { return {}; })", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DeclaresAKeyConstant(c.line), c.declares) << c.line;
}

TEST(KeyList, NoKeyConstantIsDeclaredOutsideTheList) {
  const fs::path root = ZT_SOURCE_ROOT;
  // The headers of core/keys turn the list into constants; the one hand-written line reads
  // a listed key again with another default.
  const auto allowed = [](const fs::path& relative, const std::string& line) {
    if (relative.parent_path() != fs::path("core/keys")) return false;
    return line.starts_with("#define ZT_") ||
           line.find("RotateModeSelectForBackup{RotateModeSelect.name") != std::string::npos;
  };
  std::vector<std::string> found;
  size_t files = 0;
  for (const layers::Layer& layer : layers::LayerTable()) {
    if (layer.level == layers::kSeesEverything || !fs::is_directory(root / layer.folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer.folder)) {
      const fs::path ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++files;
      const fs::path relative = fs::relative(entry.path(), root);
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (DeclaresAKeyConstant(line) && !allowed(relative, line))
          found.push_back(relative.string() + ":" + std::to_string(n) + ": " + line);
    }
  }
  ASSERT_GT(files, 0u) << "no sources under " << root;
  EXPECT_TRUE(found.empty()) << "declare stored keys in core/keys/key_list.def:\n"
                             << ::testing::PrintToString(found);
}

}  // namespace
}  // namespace zt::core::keys
