// `ziptumble-server files`: the operator's folder of remote configuration and ban lists over
// HTTP GET and HEAD. Only the fixed file names are served, only from inside the folder
// (a symbolic link that leads out is refused), and only up to a bounded size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "server/http/http_server.h"

namespace zt::server {

struct FileServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 8082;  // 0: a free port
  std::filesystem::path root;  // the folder served
  size_t maxFileBytes = 1024 * 1024;
  HttpOptions http;  // TLS, trusted balancers, connection caps
};

class FileServer {
 public:
  FileServer(engine::Log& log, FileServerOptions options);
  bool Start();
  void Stop() { http_.Stop(); }
  uint16_t port() const { return http_.port(); }

 private:
  void Serve(const HttpRequest& req, HttpResponse& res);

  engine::Log& log_;
  FileServerOptions options_;
  std::filesystem::path canonicalRoot_;
  HttpServer http_;
};

// Copies the example folder into `folder` when `folder` is missing or empty, so a fresh
// stack starts with a configuration; a folder with anything in it is left alone.
bool SeedFolder(engine::Log& log, const std::filesystem::path& folder, const std::filesystem::path& example);

}  // namespace zt::server
