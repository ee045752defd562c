// The one way the game makes HTTP calls: GET and POST with headers and a timeout. Requests
// run in order on a worker thread; their results wait in a queue until the main thread's
// Poll() delivers them, so every callback runs on the thread that polls, never the worker.
// Plain http goes to this machine only (the local stack); anything else must be https.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zt::engine {
class Log;
}

namespace zt::platform {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;  // "https://host[:port]/path[?query]"; "http://" only to a loopback host
  HttpFields headers;
  std::string body;
  std::string contentType;  // of the body (POST)
  double timeoutSeconds = 10.0;  // each of connect, send and receive
  size_t maxResponseBytes = 4 * 1024 * 1024;  // a longer answer is an error, not a result

  static HttpRequest Get(std::string url, HttpFields headers = {});
  // Fields as a standard form body ("a=1&b=x%20y"), in the order given.
  static HttpRequest PostForm(std::string url, const HttpFields& fields);
  static HttpRequest PostJson(std::string url, std::string json, HttpFields headers = {});
};

struct HttpResponse {
  int status = 0;     // 0 when no answer arrived
  std::string body;
  HttpFields headers;
  std::string error;  // why there is no answer: refused, timed out, bad address, too long
  bool ok() const { return error.empty(); }
  std::string Header(std::string_view name) const;  // case-insensitive, "" when absent
};

// "a=1&b=x%20y": unreserved characters as they are, every other byte as %XX.
std::string FormEncode(const HttpFields& fields);

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  // `log`, when given, must outlive the client: it gets a line for each refused address.
  explicit HttpClient(engine::Log* log = nullptr);
  // Waits for the request on the wire (bounded by its timeout); queued ones are dropped
  // and their callbacks never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request; `done` runs in a later Poll() with the answer or the error.
  void Send(HttpRequest request, Callback done);
  // Runs the callbacks of finished requests, in the order they were sent; returns how many.
  size_t Poll();
  // Requests sent whose callbacks have not run yet.
  size_t pending() const;

 private:
  struct Job {
    HttpRequest request;
    Callback done;
  };
  struct Finished {
    HttpResponse response;
    Callback done;
  };
  void Work();

  engine::Log* log_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::deque<Finished> finished_;
  size_t inFlight_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

// Runs one request on the calling thread; the worker uses it, and so may a tool.
HttpResponse PerformHttpRequest(const HttpRequest& request);

// Why `url` is not sent: plain http to a host that is not loopback ("" when it may go).
// Anyone on the path could read or change such a request, its session token included.
std::string PlainHttpRefusal(std::string_view url);

}  // namespace zt::platform
