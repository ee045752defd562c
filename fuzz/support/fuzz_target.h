// One fuzz target is one function of the input bytes. Under libFuzzer (ZT_FUZZ_LIBFUZZER)
// ZT_FUZZ_TARGET defines the fuzzer's entry; in the normal test suite it registers the same
// function by name, so every saved crash is replayed through exactly the code that found it.
// ZT_FUZZ_CHECK states what must hold for any input: it aborts a fuzzer and fails a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace zt::fuzz {

using TargetFunction = void (*)(const uint8_t* data, size_t size);

inline std::map<std::string, TargetFunction>& Targets() {
  static std::map<std::string, TargetFunction> targets;
  return targets;
}

struct Registration {
  Registration(const char* name, TargetFunction f) { Targets()[name] = f; }
};

// Empty: print and abort (a fuzzer then saves the input as a crash).
inline std::function<void(const std::string&)>& CheckFailureHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

inline void FailCheck(const char* what, const char* file, int line) {
  const std::string text = std::string(file) + ":" + std::to_string(line) + ": check failed: " + what;
  if (auto& handler = CheckFailureHandler()) return handler(text);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::abort();
}

}  // namespace zt::fuzz

#define ZT_FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::zt::fuzz::FailCheck(#condition, __FILE__, __LINE__))

#ifdef ZT_FUZZ_LIBFUZZER
#define ZT_FUZZ_TARGET(name)                                                    \
  static void name##_Run(const uint8_t* data, size_t size);                     \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {     \
    name##_Run(data, size);                                                     \
    return 0;                                                                   \
  }                                                                             \
  static void name##_Run(const uint8_t* data, size_t size)
#else
#define ZT_FUZZ_TARGET(name)                                                    \
  static void name##_Run(const uint8_t* data, size_t size);                     \
  static const ::zt::fuzz::Registration name##_registration(#name, &name##_Run); \
  static void name##_Run(const uint8_t* data, size_t size)
#endif
