/*
 * Filters lines by level and hands those that pass to the main sink, then to the extra sinks in
 * the order they were added. LogCapture is one such extra sink, storing the text without its
 * level.
 */
#include "engine/log.h"

#include <cstdio>

namespace zt::engine {

namespace {
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: break;
  }
  return "off";
}
}  // namespace

Log::Log(std::string name) : name_(std::move(name)) {
  sink_ = [this](LogLevel level, std::string_view line) {
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "[%s]%s%s %.*s\n", LevelName(level), name_.empty() ? "" : " ", name_.c_str(),
                 static_cast<int>(line.size()), line.data());
  };
}

void Log::Write(LogLevel level, std::string_view msg) {
  if (!Enabled(level)) return;
  if (sink_) sink_(level, msg);
  for (auto& s : extra_) s(level, msg);
}

LogCapture::LogCapture(Log& log) : lines_(std::make_shared<std::vector<std::string>>()) {
  // The sink shares ownership of the lines, so logging after the LogCapture is gone still writes
  // to a living vector.
  auto lines = lines_;
  log.AddSink([lines](LogLevel, std::string_view line) { lines->emplace_back(line); });
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : *lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace zt::engine
