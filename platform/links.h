// Opening a page in the system browser or the store app. The desktop build has no browser
// hand-off: its adapter records each address (tests read them back) and logs it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zt::engine {
class Log;
}

namespace zt::platform {

class Links {
 public:
  virtual ~Links() = default;
  virtual void Open(std::string_view url) = 0;
};

class RecordingLinks final : public Links {
 public:
  // `log` may be null; it must outlive this adapter otherwise.
  explicit RecordingLinks(engine::Log* log = nullptr) : log_(log) {}
  void Open(std::string_view url) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  engine::Log* log_;
  std::vector<std::string> opened_;
};

}  // namespace zt::platform
