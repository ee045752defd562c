// The system clipboard, where the desktop build puts what a phone would hand to its share
// sheet. The desktop adapter sits in the app (SDL); the recording one keeps each text for
// tests and runs without a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zt::platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False when the system refused the text.
  virtual bool SetText(std::string_view text) = 0;
};

class RecordingClipboard final : public Clipboard {
 public:
  bool SetText(std::string_view text) override {
    texts_.emplace_back(text);
    return true;
  }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};

}  // namespace zt::platform
