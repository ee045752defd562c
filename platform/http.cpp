/*
 * Checks, sends and queues HTTP requests through httplib. PerformHttpRequest splits the URL,
 * applies the plain-http rule, then makes one blocking exchange whose outcome is either a status
 * or an error text. HttpClient feeds it from a single worker: Send fills queue_, Work moves each
 * job to finished_, and Poll hands the results over. One mutex guards both queues, inFlight_ and
 * stopping_, and it is released during network calls and callbacks.
 */
#include "platform/http.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <cctype>
#include <cmath>

#include "engine/log.h"

namespace zt::platform {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Works byte by byte, so UTF-8 needs no special handling: the two bytes C3 A9 become "%C3%A9". The
// unsigned cast keeps bytes above 127 from giving isalnum or kHex a negative number.
void PercentEncode(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

// "http://host:port/path?q" into "http://host:port" and "/path?q"; false for anything else.
bool SplitUrl(std::string_view url, std::string& origin, std::string& target) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return false;
  const std::string_view name = url.substr(0, scheme);
  if (name != "http" && name != "https") return false;
  const size_t slash = url.find('/', scheme + 3);
  origin = std::string(url.substr(0, slash));
  target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  return origin.size() > scheme + 3;
}

// The host of "scheme://host[:port]/...": a bracketed IPv6 address without its brackets.
std::string HostOf(std::string_view url) {
  // The caller must pass a URL that contains "://"; PlainHttpRefusal has matched the prefix by
  // then.
  const size_t scheme = url.find("://");
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(1, rest.find(']') - 1));
  return std::string(rest.substr(0, rest.find(':')));
}

bool IsLoopbackHost(const std::string& host) {
  std::string lower;
  for (const char c : host) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (lower == "localhost" || lower == "localhost.") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

void SetTimeouts(httplib::Client& client, double seconds) {
  // Zero, negative, infinite and NaN timeouts become 10 seconds. A value of 2.5 splits into 2
  // seconds and 500000 microseconds.
  const double clamped = std::isfinite(seconds) && seconds > 0.0 ? seconds : 10.0;
  const auto sec = static_cast<time_t>(clamped);
  const auto usec = static_cast<time_t>((clamped - static_cast<double>(sec)) * 1e6);
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
}

}  // namespace

HttpRequest HttpRequest::Get(std::string url, HttpFields headers) {
  HttpRequest r;
  r.url = std::move(url);
  r.headers = std::move(headers);
  return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const HttpFields& fields) {
  HttpRequest r;
  r.method = Method::Post;
  r.url = std::move(url);
  r.body = FormEncode(fields);
  r.contentType = "application/x-www-form-urlencoded";
  return r;
}

HttpRequest HttpRequest::PostJson(std::string url, std::string json, HttpFields headers) {
  HttpRequest r;
  r.method = Method::Post;
  r.url = std::move(url);
  r.headers = std::move(headers);
  r.body = std::move(json);
  r.contentType = "application/json";
  return r;
}

std::string HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

std::string FormEncode(const HttpFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Even an empty first field writes "=", so an empty out reliably means no field came before.
    if (!out.empty()) out.push_back('&');
    PercentEncode(name, out);
    out.push_back('=');
    PercentEncode(value, out);
  }
  return out;
}

std::string PlainHttpRefusal(std::string_view url) {
  if (url.substr(0, 7) != "http://") return {};
  const std::string host = HostOf(url);
  if (IsLoopbackHost(host)) return {};
  return "refused plain http to " + host + ": only https leaves this machine";
}

HttpResponse PerformHttpRequest(const HttpRequest& request) {
  HttpResponse result;
  std::string origin;
  std::string target;
  if (!SplitUrl(request.url, origin, target)) {
    result.error = "bad address: " + request.url;
    return result;
  }
  // Must come before the client is created, so that a refused request never opens a connection.
  if (std::string why = PlainHttpRefusal(request.url); !why.empty()) {
    result.error = std::move(why);
    return result;
  }
  httplib::Client client(origin);
  if (!client.is_valid()) {
    result.error = "unsupported address: " + request.url;
    return result;
  }
  SetTimeouts(client, request.timeoutSeconds);
  client.set_keep_alive(false);

  httplib::Request req;
  req.method = request.method == HttpRequest::Method::Post ? "POST" : "GET";
  req.path = target;
  for (const auto& [name, value] : request.headers) req.headers.emplace(name, value);
  if (request.method == HttpRequest::Method::Post) {
    req.body = request.body;
    req.set_header("Content-Type", request.contentType.empty() ? "application/octet-stream" : request.contentType);
  }
  bool tooLong = false;
  req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
    // Checked before appending, so the body never exceeds the limit; an answer of exactly
    // maxResponseBytes is accepted.
    if (result.body.size() + length > request.maxResponseBytes) {
      tooLong = true;
      return false;
    }
    result.body.append(data, length);
    return true;
  };

  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  const bool sent = client.send(req, res, error);
  // Tested before sent, because stopping the receiver also makes send fail, and its general error
  // would hide the real reason.
  if (tooLong) {
    result.body.clear();
    result.error = "answer longer than " + std::to_string(request.maxResponseBytes) + " bytes";
    return result;
  }
  if (!sent) {
    result.body.clear();
    result.error = httplib::to_string(error);
    return result;
  }
  // Any status counts as an answer: a 404 leaves error empty, so ok() is true and callers must
  // check status themselves.
  result.status = res.status;
  for (const auto& [name, value] : res.headers) result.headers.emplace_back(name, value);
  return result;
}

// The thread starts here and uses the other members at once, so worker_ must stay declared last.
HttpClient::HttpClient(engine::Log* log) : log_(log), worker_([this] { Work(); }) {}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Work checks stopping_ before taking a job, so at most the request already running finishes
    // before join returns.
    queue_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void HttpClient::Send(HttpRequest request, Callback done) {
  // The worker refuses it too, so that its answer keeps its place in the order.
  if (log_)
    if (const std::string why = PlainHttpRefusal(request.url); !why.empty()) log_->Warning("http: " + why);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(request), std::move(done)});
    ++inFlight_;
  }
  wake_.notify_one();
}

size_t HttpClient::Poll() {
  std::deque<Finished> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short and fixes the batch.
    ready.swap(finished_);
  }
  for (Finished& f : ready) {
    {
      std::lock_guard lock(mutex_);
      // Lowered before the callback, so pending() called inside it no longer counts that request.
      // The lock is released first because callbacks may call Send, which takes the same mutex.
      --inFlight_;
    }
    // A callback may send the next request; it lands in the queue, not in this batch.
    if (f.done) f.done(f.response);
  }
  return ready.size();
}

size_t HttpClient::pending() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

void HttpClient::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked during the exchange so Send, Poll and pending() never wait on the network.
    lock.unlock();
    HttpResponse response = PerformHttpRequest(job.request);
    lock.lock();
    finished_.push_back({std::move(response), std::move(job.done)});
  }
}

}  // namespace zt::platform
