/*
 * Holds the include checker to its word from both sides: over the real source tree it must report
 * nothing, and over a small made-up tree it must report a planted include with its file, line and
 * reason. The layer table is also tested as data, for folders it lacks and for sideways edges that
 * leave their level or form a cycle, and the include reader is tried on single lines. The fixture
 * writes its tree anew for each test, and the planting test copies that tree for each case, so a
 * planted line cannot leak into the next one.
 */
#include "layers/layer_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "platform/test_support/temp_dir.h"

#ifndef ZT_SOURCE_ROOT
#error "ZT_SOURCE_ROOT must name the repository's top directory"
#endif

namespace zt::layers {
namespace {

namespace fs = std::filesystem;

TEST(Layers, TheRepositoryIncludesOnlyDownwards) {
  const auto violations = CheckLayers(ZT_SOURCE_ROOT);
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// Every folder of the repository that holds code has a row, so new code cannot escape the check.
TEST(Layers, EveryFolderWithCodeIsInTheTable) {
  std::set<std::string> known;
  for (const Layer& l : LayerTable()) known.emplace(l.folder);
  std::error_code ec;
  for (const auto& top : fs::directory_iterator(ZT_SOURCE_ROOT)) {
    const std::string name = top.path().filename().string();
    // Only names directly under the root are compared with the table. Folders that start with a
    // dot are passed over, whatever they hold.
    if (!top.is_directory() || name.starts_with(".") || known.count(name)) continue;
    // With `ec` the call returns false on an error instead of throwing, so a folder that cannot be
    // probed is searched like any other.
    if (fs::exists(top.path() / "CMakeCache.txt", ec)) continue;  // a build directory
    for (const auto& f : fs::recursive_directory_iterator(top.path())) {
      const fs::path ext = f.path().extension();
      // Only .h and .cpp count as code here; a folder of data or documents alone needs no row.
      EXPECT_FALSE(f.is_regular_file() && (ext == ".h" || ext == ".cpp"))
          << f.path() << " is code in a folder the layer table does not know";
    }
  }
}

TEST(Layers, TheTablesSidewaysEdgesPointDown) {
  std::map<std::string_view, const Layer*> byFolder;
  // emplace leaves the first row in place and returns false for a second one of the same name, so
  // a duplicate fails here instead of being hidden. The stored pointers stay valid because the
  // table is a static vector.
  for (const Layer& l : LayerTable()) EXPECT_TRUE(byFolder.emplace(l.folder, &l).second) << "twice: " << l.folder;
  // Depth-first over the sideways edges: each stays on its level, none comes back round.
  std::map<std::string_view, int> state;  // 1 on the path, 2 done
  // A std::function, because a lambda cannot call itself by its own name. It returns void because
  // ASSERT_TRUE leaves the function with a plain return; that check also has to come before
  // byFolder[used], which would insert a null pointer for an unknown folder.
  std::function<void(const Layer&)> visit = [&](const Layer& l) {
    state[l.folder] = 1;
    for (std::string_view used : l.alsoUses) {
      ASSERT_TRUE(byFolder.count(used)) << l.folder << " builds on an unknown folder " << used;
      const Layer& next = *byFolder[used];
      EXPECT_EQ(next.level, l.level) << l.folder << " -> " << used << " is not sideways";
      // A folder still at 1 is an ancestor on the current path: if results also used match, the
      // walk match -> results would meet match at 1. The test for 0 below then keeps the walk from
      // running round for good.
      EXPECT_NE(state[used], 1) << "the sideways edges go round at " << used;
      if (state[used] == 0) visit(next);
    }
    state[l.folder] = 2;
  };
  // Starts from every row, since no single folder reaches all others; those already done are
  // skipped.
  for (const Layer& l : LayerTable()) {
    if (state[l.folder] == 0) visit(l);
    if (l.level == kExecutable) {
      EXPECT_TRUE(l.alsoUses.empty()) << l.folder << ": executables never use each other";
    }
  }
}

TEST(Layers, ReadsIncludeLines) {
  struct Case {
    const char* line;
    std::optional<std::string> path;
  };
  // The expected path keeps its quotes or angle brackets. A commented-out include, an empty path,
  // a missing closing quote and the longer directive #include_next all count as no include.
  const Case cases[] = {
      {R"(#include "core/keys/keys.h")", R"("core/keys/keys.h")"},
      {R"(  #  include   <match/x.h>  // why)", "<match/x.h>"},
      {"#include <vector>", "<vector>"},
      {R"(// #include "core/x.h")", std::nullopt},
      {R"(#define INC "core/x.h")", std::nullopt},
      {R"(#include "")", std::nullopt},
      {R"(#include "unterminated)", std::nullopt},
      {"#include_next <x.h>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(IncludedPath(c.line), c.path) << c.line;
}

// A tiny repository in a temporary directory: every layer with a file, each including only
// what the table allows, and a way to plant one more include.
class FixtureTree : public ::testing::Test {
 protected:
  // Some included files, such as title/title.h, are never written, so the checker has to accept an
  // allowed include whose target does not exist. match/generator.cpp names the same header twice,
  // once relative to its own folder and once from the root.
  void SetUp() override {
    Write("engine/scene.h", "#include <vector>\n");
    Write("wire/packet.h", "#include \"engine/scene.h\"\n");
    Write("platform/stores/stores.h", "#include \"engine/scene.h\"\n");
    Write("platform/room_client.h", "#include \"wire/packet.h\"\n#include <enet/enet.h>\n");
    Write("core/config.cpp", "#include \"platform/stores/stores.h\"\n#include <nlohmann/json.hpp>\n");
    Write("core/config.h", "");
    Write("match/stage/stage.h", "#include \"core/config.h\"\n");
    Write("match/generator.cpp", "#include \"stage/stage.h\"\n#include \"match/stage/stage.h\"\n");
    Write("title/title.cpp", "#include \"match/stage/stage.h\"\n");
    Write("headless/run.cpp", "#include \"title/title.h\"\n#include \"match/generator.h\"\n");
    Write("bot/main.cpp", "#include \"headless/run.h\"\n#include \"wire/packet.h\"\n");
    Write("server/main.cpp", "#include \"wire/packet.h\"\n#include \"platform/room_client.h\"\n");
    Write("tests/helper.h", "#include \"bot/main.h\"\n#include \"server/main.h\"\n");
    Write("bench/frame_bench.cpp", "#include \"tests/helper.h\"\n");
    Write("content/readme.txt", "#include \"app/whatever.h\"\n");  // not code
  }
  // Folders come first because ofstream does not create them. The file is opened for appending, so
  // a second call for the same path adds to it, and an empty text still creates the file.
  void Write(const std::string& relative, const std::string& text) {
    const fs::path file = dir_.path() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::app) << text;
  }
  testing::TempDir dir_;
};

TEST_F(FixtureTree, ACleanTreePasses) {
  const auto violations = CheckLayers(dir_.path());
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

TEST_F(FixtureTree, EachPlantedIncludeIsFoundWhereItIs) {
  struct Case {
    const char* file;
    const char* include;
    const char* why;
  };
  // The reasons follow the levels. engine is 0 and core is 3, so core is above; match and title
  // are both 4 and match does not list title, so it is beside. server is 5 and platform only 2,
  // which the levels allow, but the server's row bars the prefix platform/stores/. The path with
  // ../ has to be resolved to match before it can be judged.
  const Case cases[] = {
      {"engine/scene.h", R"(#include "core/config.h")", "engine may not use core, a layer above it"},
      {"wire/packet.h", R"(#include "platform/room_client.h")", "wire may not use platform, a layer above it"},
      {"core/config.cpp", R"(#include "match/generator.h")", "core may not use match, a layer above it"},
      {"core/config.cpp", R"(#include "../match/stage/stage.h")", "core may not use match, a layer above it"},
      {"core/config.cpp", R"(#include <title/title.h>)", "core may not use title, a layer above it"},
      {"match/generator.cpp", R"(#include "title/title.h")", "match may not use title, a layer beside it"},
      {"title/title.cpp", R"(#include "headless/run.h")", "title may not use headless, a layer beside it"},
      {"match/generator.cpp", R"(#include "tests/helper.h")", "match may not use tests, a layer above it"},
      {"bot/main.cpp", R"(#include "server/main.h")", "bot may not use server, a layer beside it"},
      {"server/main.cpp", R"(#include "platform/stores/stores.h")", "server must not include platform/stores/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.include);
    testing::TempDir planted;
    // The iterator gives a folder before its contents, so the target folder exists by the time
    // copy_file needs it.
    for (const auto& f : fs::recursive_directory_iterator(dir_.path())) {
      const fs::path to = planted.path() / fs::relative(f.path(), dir_.path());
      if (f.is_directory()) fs::create_directories(to);
      else fs::copy_file(f.path(), to);
    }
    const int line = [&] {
      std::ifstream in(planted.path() / c.file);
      return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), {}, '\n')) + 1;
    }();
    // The temporary stream closes at the end of this statement, so the line is on disk before
    // CheckLayers reads the file.
    std::ofstream(planted.path() / c.file, std::ios::app) << c.include << "\n";

    const auto violations = CheckLayers(planted.path());
    // Exactly one also means that the rest of the tree still passes; the assertion guards the
    // index 0 below.
    ASSERT_EQ(violations.size(), 1u) << Describe(violations);
    EXPECT_EQ(violations[0].file, c.file);
    EXPECT_EQ(violations[0].line, line);
    EXPECT_EQ(violations[0].why, c.why);
  }
}

// The repository test relies on this: a wrong root must give a violation, or an empty result there
// would prove nothing.
TEST(Layers, ARootWithoutLayersDoesNotPass) {
  testing::TempDir empty;
  const auto violations = CheckLayers(empty.path());
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_EQ(violations[0].why, "no layer folder under this root");
}

}  // namespace
}  // namespace zt::layers
