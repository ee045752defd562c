#include "platform/desktop_links.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cerrno>

#include "engine/log.h"

namespace zt::platform {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The opener's full path, found before fork: after it the child may only make calls that
// are safe in a copy of a threaded process, and a PATH search is not one of them.
std::string ResolveProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    if (!dir.empty()) {
      std::string candidate = std::string(dir) + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace

bool IsOpenableWebAddress(std::string_view url) {
  if (url.size() > kLongestOpenableUrl) return false;
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '\\') return false;
  // A host: something before the path, query or fragment begins.
  const size_t hostEnd = url.find_first_of("/?#", rest);
  return (hostEnd == std::string_view::npos ? url.size() : hostEnd) > rest;
}

DesktopLinks::DesktopLinks(engine::Log* log, std::string opener) : log_(log), opener_(std::move(opener)) {}

void DesktopLinks::Open(std::string_view url) {
  if (!IsOpenableWebAddress(url)) {
    // The address may be long or hostile: its length is enough to find the caller.
    if (log_) log_->Info("links: refused an address that is not a plain http(s) one (" + std::to_string(url.size()) + " bytes)");
    return;
  }
  const std::string program = ResolveProgram(opener_);
  if (program.empty()) {
    if (log_) log_->Info("links: no \"" + opener_ + "\" to open pages with");
    return;
  }
  const std::string address(url);
  // Everything the child uses is prepared before fork: after it only async-signal-safe calls.
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()), nullptr};
  const pid_t child = fork();
  if (child < 0) {
    if (log_) log_->Info("links: could not start the browser");
    return;
  }
  if (child == 0) {
    // The middle process exits at once, so the opener is never our zombie and the game
    // never waits for the browser.
    if (fork() == 0) {
      setsid();
      const int devNull = open("/dev/null", O_RDWR);
      if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
      }
      execv(argv[0], argv);
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (log_) log_->Info("links: opened " + address);
}

}  // namespace zt::platform
