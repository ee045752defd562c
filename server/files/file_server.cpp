/*
 * Answers GET for a fixed list of names out of one folder, and can fill an empty folder from an
 * example. Start resolves the folder to its canonical path before the server listens, and Serve
 * relies on that path for each request. Serve checks the name against the list, resolves it, makes
 * sure it stayed inside the folder and bounds its size, all before the file is read into memory.
 */
#include "server/files/file_server.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/log.h"
#include "server/files/served_files.h"

namespace zt::server {
namespace fs = std::filesystem;

namespace {

const char* ContentTypeOf(const fs::path& name) {
  return name.extension() == ".json" ? "application/json" : "text/plain; charset=utf-8";
}

// Both paths must be canonical. The slash after the root is tested so that /srv/files2/a does not
// count as inside /srv/files.
bool IsInside(const fs::path& path, const fs::path& root) {
  const std::string p = path.string();
  const std::string r = root.string();
  return p.size() > r.size() + 1 && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
}

}  // namespace

FileServer::FileServer(engine::Log& log, FileServerOptions options)
    : log_(log), options_(std::move(options)), http_(log, "files", options_.http) {
  // The game only reads; nothing it sends has a body worth taking.
  http_.SetMaxBodyBytes(1024);
  // An empty pattern matches every path, and the HTTP server looks HEAD up as GET, so this one
  // route serves both.
  http_.Route("GET", "", [this](const HttpRequest& req, HttpResponse& res) { Serve(req, res); });
  for (const char* method : {"POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
    http_.Route(method, "", [](const HttpRequest&, HttpResponse& res) {
      res.status = 405;
      res.SetHeader("Allow", "GET, HEAD");
    });
  }
}

bool FileServer::Start() {
  std::error_code ec;
  canonicalRoot_ = fs::canonical(options_.root, ec);
  if (ec || !fs::is_directory(canonicalRoot_)) {
    log_.Error("files: the folder " + options_.root.string() + " cannot be read");
    return false;
  }
  log_.Info("files: serving " + canonicalRoot_.string());
  return http_.Start(options_.host, options_.port);
}

void FileServer::Serve(const HttpRequest& req, HttpResponse& res) {
  const std::string name = req.path.size() > 1 ? req.path.substr(1) : std::string();
  if (!IsServedFile(name)) {
    res.status = 404;
    return;
  }
  std::error_code ec;
  // Follows symbolic links and fails for a missing file, so the check below judges the real target
  // and not the link.
  const fs::path file = fs::canonical(canonicalRoot_ / name, ec);
  if (ec) {
    log_.Debug("files: " + name + " is not in the folder");
    res.status = 404;
    return;
  }
  if (!IsInside(file, canonicalRoot_) || !fs::is_regular_file(file, ec)) {
    log_.Warning("files: " + name + " leads outside the folder or is not a file; refused");
    res.status = 404;
    return;
  }
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || size > options_.maxFileBytes) {
    log_.Error("files: " + name + " is larger than " + std::to_string(options_.maxFileBytes) + " bytes; not served");
    res.status = 500;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::string body(std::istreambuf_iterator<char>(in), {});
  // A file that did not open has its failbit set without eofbit, which ends here.
  if (!in && !in.eof()) {
    log_.Error("files: " + name + " cannot be read");
    res.status = 500;
    return;
  }
  res.SetHeader("Cache-Control", "no-cache");
  // The type follows the resolved file, so a link gets the type of its target.
  res.SetContent(std::move(body), ContentTypeOf(file));
}

bool SeedFolder(engine::Log& log, const fs::path& folder, const fs::path& example) {
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) return true;
  fs::create_directories(folder, ec);
  if (ec) {
    log.Error("files: cannot create " + folder.string() + ": " + ec.message());
    return false;
  }
  // Only the served names: whatever else lies beside the example stays there.
  for (std::string_view name : kServedFiles) {
    const fs::path from = example / name;
    // A name the example lacks is skipped and is no error.
    if (!fs::is_regular_file(from, ec)) continue;
    // Some served names have a folder in them. An error here needs no check of its own, since the
    // copy into a missing folder then fails.
    fs::create_directories((folder / name).parent_path(), ec);
    fs::copy_file(from, folder / name, fs::copy_options::skip_existing, ec);
    if (ec) {
      log.Error("files: cannot copy " + from.string() + ": " + ec.message());
      return false;
    }
  }
  log.Info("files: " + folder.string() + " was empty; seeded it from " + example.string());
  return true;
}

}  // namespace zt::server
