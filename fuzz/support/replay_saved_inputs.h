// For the normal test suite: replays every saved input of a fuzz target (the crashes kept
// in fuzz/regressions/TARGET and the seeds in fuzz/corpus/TARGET) through the target's own
// function, compiled into the test binary, so a fixed fault stays fixed. A target's checks
// fail the test instead of aborting it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_target.h"

namespace zt::fuzz {

inline void ReplaySavedInputs(const std::string& target) {
  const auto it = Targets().find(target);
  ASSERT_NE(it, Targets().end()) << "fuzz target " << target << " is not linked into this test binary";
  CheckFailureHandler() = [](const std::string& failure) { ADD_FAILURE() << failure; };
  std::vector<std::filesystem::path> inputs;
  for (const char* folder : {"regressions", "corpus"}) {
    const std::filesystem::path dir = std::filesystem::path(ZT_FUZZ_DIR) / folder / target;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << "no saved inputs for " << target;
  for (const auto& file : inputs) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    it->second(bytes.data(), bytes.size());
  }
  CheckFailureHandler() = {};
}

}  // namespace zt::fuzz
