/*
 * Builds a clock as a closure over one shared cache of the offset file. Each reading takes the
 * system time, then compares the file's size and modification time with the cached ones and parses
 * the text again only when one of them differs. Copies of the closure share the cache, and its
 * mutex lets several threads read the clock.
 */
#include "server/backend/backup_clock.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "engine/log.h"
#include "server/time/time_options.h"

namespace zt::server {

namespace {

struct OffsetFile {
  std::filesystem::path file;
  engine::Log* log;
  std::mutex mutex;
  bool read = false;
  timespec modified{};
  off_t size = -1;
  int64_t offset = 0;

  int64_t Current() {
    std::lock_guard lock(mutex);
    struct stat st {};
    const bool exists = stat(file.c_str(), &st) == 0;
    const off_t nowSize = exists ? st.st_size : -1;
    // A missing file has size -1 and a zero time, so it matches on later calls and its warning is
    // not logged at every reading.
    if (read && nowSize == size && st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec)
      return offset;
    read = true;
    size = nowSize;
    modified = exists ? st.st_mtim : timespec{};
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    while (!body.empty() && (body.back() == '\n' || body.back() == ' ' || body.back() == '\r')) body.pop_back();
    const std::optional<int64_t> parsed = exists ? ParseOffsetSeconds(body) : std::nullopt;
    offset = parsed.value_or(0);
    if (parsed) log->Info("backend: clock offset now " + std::to_string(offset) + " s");
    else log->Warning("backend: " + file.string() + " holds no offset in whole seconds; the offset is 0");
    return offset;
  }
};

}  // namespace

// `log` is kept by pointer and must outlive every copy of the returned clock.
std::function<double()> OffsetFileClock(const std::filesystem::path& file, engine::Log& log) {
  auto state = std::make_shared<OffsetFile>();
  state->file = file;
  state->log = &log;
  return [state] {
    const double machine = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return machine + static_cast<double>(state->Current());
  };
}

}  // namespace zt::server
