/*
 * Takes report posts over HTTP into the store and turns stored reports into single lines of text.
 * A post meets the path check, the rate limit, the body parser and the store in that order, and
 * the first to refuse it sets the status: 404, 429, 400 or 500. The constructor registers the
 * routes, and Start opens the database before it starts HTTP, so a handler finds the store open.
 */
#include "server/reports/report_server.h"

#include <chrono>
#include <cmath>
#include <system_error>

#include "engine/log.h"

namespace zt::server {
namespace {

bool IsReportPath(std::string_view path) {
  for (std::string_view known : kReportPaths) {
    if (known == path) return true;
  }
  return false;
}

// A steady clock, so that setting the system time neither refills the limiter's buckets nor stalls
// them.
double MonotonicNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void AppendEscaped(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are control characters too; some terminals read U+009B as CSI.
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // Two hex digits, high nibble first: byte 0x1B comes out as \x1b.
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else if (c1) {
      const auto next = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out.push_back(kHex[next >> 4]);
      out.push_back(kHex[next & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
}

std::filesystem::path ReportDatabase(const std::filesystem::path& data) { return data / "reports.sqlite3"; }

std::string ReportLine(const StoredReport& report) {
  std::string line;
  AppendEscaped(report.receivedAt, line);
  line.push_back(' ');
  AppendEscaped(report.path, line);
  for (const auto& [name, value] : report.fields) {
    line.push_back(' ');
    AppendEscaped(name, line);
    line += "=\"";
    AppendEscaped(value, line);
    line.push_back('"');
  }
  return line;
}

// The parameter is moved from first, so later members read options_, which the class declares
// ahead of them.
ReportServer::ReportServer(engine::Log& log, ReportServerOptions options)
    : log_(log), options_(std::move(options)), limiter_(options_.postsPerMinute, options_.postsPerMinute),
      http_(log, "reports", options_.http) {
  // A longer body is answered 413 from its declared length, before it is read.
  http_.SetMaxBodyBytes(options_.maxBodyBytes);
  http_.Route("POST", "", [this](const HttpRequest& req, HttpResponse& res) { Receive(req, res); });
  for (const char* method : {"GET", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
    // A known path with the wrong method gets 405 and the method it does take; other paths get
    // 404.
    http_.Route(method, "", [](const HttpRequest& req, HttpResponse& res) {
      if (!IsReportPath(req.path)) {
        res.status = 404;
        return;
      }
      res.status = 405;
      res.SetHeader("Allow", "POST");
    });
  }
}

bool ReportServer::Start() {
  std::error_code ec;
  std::filesystem::create_directories(options_.data, ec);
  std::string error;
  if (!store_.Open(ReportDatabase(options_.data), false, error)) {
    log_.Error("reports: cannot open " + ReportDatabase(options_.data).string() + ": " + error);
    return false;
  }
  return http_.Start(options_.host, options_.port);
}

void ReportServer::Receive(const HttpRequest& req, HttpResponse& res) {
  if (!IsReportPath(req.path)) {
    res.status = 404;
    return;
  }
  double retryAfter = 0;
  // Checked before the body is parsed, so a malformed post also uses up one of the address's
  // tokens.
  if (!limiter_.Allow(req.remoteAddr, MonotonicNow(), retryAfter)) {
    log_.Warning("reports: " + req.remoteAddr + " posts too often; refused " + req.path);
    res.status = 429;
    // Rounded up to whole seconds: a wait of 0.25 is sent as 1, where rounding down would bring
    // the client back too early.
    res.SetHeader("Retry-After", std::to_string(static_cast<long>(std::ceil(retryAfter))));
    return;
  }
  std::string error;
  const std::optional<ReportFields> fields =
      ParseReportBody(req.Header("Content-Type"), req.body, options_.body, error);
  if (!fields) {
    log_.Warning("reports: refused a post to " + req.path + " from " + req.remoteAddr + ": " + error);
    res.status = 400;
    // The parser's reason goes back to the client, while a store error below goes to the log
    // alone.
    res.SetContent(error, "text/plain");
    return;
  }
  if (!store_.Add(UtcNowText(), req.path, *fields, error)) {
    log_.Error("reports: cannot store a post to " + req.path + ": " + error);
    res.status = 500;
    return;
  }
  log_.Info("reports: stored " + req.path + " (" + std::to_string(fields->size()) + " fields)");
  res.SetContent("ok", "text/plain");
}

}  // namespace zt::server
