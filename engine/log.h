// The one logger of a runtime: levels, an optional name prefix (two runtimes in one
// process tell their lines apart) and sinks that tests can attach to read lines back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zt::engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view line)>;

  explicit Log(std::string name = {});

  void SetLevel(LogLevel level) { level_ = level; }
  LogLevel level() const { return level_; }
  // The game switches debug output off at the title; this is that switch.
  void SetDebugEnabled(bool on) { level_ = on ? LogLevel::Debug : LogLevel::Info; }
  bool Enabled(LogLevel level) const { return level >= level_; }

  void Debug(std::string_view msg) { Write(LogLevel::Debug, msg); }
  void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
  void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
  void Error(std::string_view msg) { Write(LogLevel::Error, msg); }
  void Write(LogLevel level, std::string_view msg);

  // Replaces the default stderr output; an empty sink silences the logger.
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  // Extra sinks receive every line that passes the level (tests collect lines with these).
  void AddSink(Sink sink) { extra_.push_back(std::move(sink)); }

 private:
  std::string name_;
  LogLevel level_ = LogLevel::Debug;
  Sink sink_;
  std::vector<Sink> extra_;
};

// Collects lines for assertions: `LogCapture cap(runtime.log()); ... cap.Contains("tamper")`.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  bool Contains(std::string_view fragment) const;
  const std::vector<std::string>& lines() const { return *lines_; }

 private:
  std::shared_ptr<std::vector<std::string>> lines_;
};

}  // namespace zt::engine
