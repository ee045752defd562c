// Outside names in log lines: what could forge or reorder a line is shown as an escape,
// readable text (Japanese names included) is kept as it is.
#include "server/rooms/log_text.h"

#include <gtest/gtest.h>

namespace zt::server {
namespace {

TEST(LogText, EscapesWhatALogViewerCouldMisread) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"plain", "ZipTumble10_Season7", "ZipTumble10_Season7"},
      {"Japanese", "\xe3\x81\x8a\xe3\x81\x8b\xe3\x81\x88\xe3\x82\x8a",
       "\xe3\x81\x8a\xe3\x81\x8b\xe3\x81\x88\xe3\x82\x8a"},
      {"four-byte UTF-8", "\xf0\x9f\x90\xa5", "\xf0\x9f\x90\xa5"},
      {"invalid byte", "a\xff" "b", "a\\xFFb"},
      {"cut sequence", "a\xe2\x80", "a\\xE2\\x80"},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"right-to-left override", "abc\xe2\x80\xae" "fed", "abc\\u{202E}fed"},
      {"isolate", "\xe2\x81\xa6x\xe2\x81\xa9", "\\u{2066}x\\u{2069}"},
      {"right-to-left mark", "\xe2\x80\x8f", "\\u{200F}"},
      {"Arabic letter mark", "\xd8\x9c", "\\u{061C}"},
      {"C1 control", "\xc2\x85", "\\u{0085}"},
      {"newline and escape", "a\nb\x1b[31m", "a\\x0Ab\\x1B[31m"},
      {"delete", "a\x7f", "a\\x7F"},
      {"backslash", "a\\xFF", "a\\\\xFF"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LogText(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace zt::server
