/*
 * Creates a data file for its owner alone and strips other users' rights from it and from SQLite's
 * files beside it, working through an open descriptor so that check and change meet the same file.
 */
#include "server/data/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zt::server {

namespace {

bool Restrict(const std::filesystem::path& file, bool create) {
  const int fd = open(file.c_str(), (create ? O_CREAT : 0) | O_RDONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  // A mode of 0644 has 044 in common with 077, so it is cut to 0600.
  const bool ok = fstat(fd, &st) == 0 && ((st.st_mode & 077) == 0 || fchmod(fd, st.st_mode & 0700) == 0);
  close(fd);
  return ok;
}

}  // namespace

bool MakePrivateDataFile(const std::filesystem::path& file) {
  const bool ok = Restrict(file, true);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path beside = file;
    beside += suffix;
    Restrict(beside, false);  // absent until SQLite makes it, with the database's mode
  }
  return ok;
}

}  // namespace zt::server
