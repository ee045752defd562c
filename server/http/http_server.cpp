// The only file that sees Boost.Asio and Boost.Beast: they are heavy to compile, so the
// rest of the server speaks HttpRequest and HttpResponse.
//
// One thread runs every connection as a coroutine on one io_context. A connection reads a
// request head under one deadline and its body under another (Beast's parser refuses
// ambiguous framing and a declared body over the limit before reading it), hands the
// request to a worker pool, and writes the answer when it is posted back; the next
// request, pipelined or not, is read only after that, so answers leave in order.
#include "server/http/http_server.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <cstring>
#include <list>
#include <optional>
#include <thread>
#include <unordered_map>

#include "engine/log.h"

namespace zt::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::chrono::steady_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

std::string Text(beast::string_view v) { return std::string(v.data(), v.size()); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded (a broken one stays as it is); in a query '+' is a space too.
std::string Decode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Two characters must follow the '%', so an escape cut off at the end is copied as it stands.
    // In "a%2Fb" the digits give 2 * 16 + 15 = 47, a '/', and both are skipped.
    if (c == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

// Splits at '&' and the first '=' before decoding, so an escaped %26 or %3D stays part of its name
// or value. "a=1&&b" gives a with 1 and b with an empty value.
HttpFields ParseQuery(std::string_view query) {
  HttpFields out;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      out.emplace_back(Decode(pair.substr(0, eq), true),
                       eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1), true));
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return out;
}

// Empty pieces count: "/a" gives two segments and "/a/" three, so no pattern matches both. Even an
// empty path gives one segment.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= path.size()) {
    const size_t slash = path.find('/', at);
    out.emplace_back(path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  return out;
}

constexpr std::string_view kKnownMethods[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"};

bool IsKnownMethod(std::string_view m) {
  return std::find(std::begin(kKnownMethods), std::end(kKnownMethods), m) != std::end(kKnownMethods);
}

// What the PROXY protocol header at the start of `data` says.
struct ProxyHeader {
  enum class State { NeedMore, Bad, Done } state = State::NeedMore;
  size_t length = 0;
  std::string source;  // empty: the balancer speaks for itself (LOCAL, UNKNOWN)
};

constexpr unsigned char kProxyV2Signature[12] = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};

// Keeps no state: ReadProxyHeader passes the whole buffer again after each read until the answer
// is no longer NeedMore. On Done, `length` is what the caller must drop before the next protocol
// begins.
ProxyHeader ParseProxyHeader(std::string_view data) {
  using State = ProxyHeader::State;
  ProxyHeader h;
  if (data.empty()) return h;
  // Compares only the bytes that have come, so a signature arriving in pieces asks for more
  // instead of being refused.
  const size_t sigLength = std::min(data.size(), sizeof kProxyV2Signature);
  if (std::memcmp(data.data(), kProxyV2Signature, sigLength) == 0) {
    if (data.size() < 16) return h;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
    // Bytes 14 and 15 hold, high byte first, the length of what follows the 16 fixed bytes: 0x00
    // 0x0C gives 16 + 12 = 28.
    const size_t length = 16 + (static_cast<size_t>(byte(14)) << 8 | byte(15));
    if ((byte(12) >> 4) != 2 || length > 16 + 536) return {State::Bad, 0, {}};
    if (data.size() < length) return h;
    h = {State::Done, length, {}};
    if ((byte(12) & 0x0F) == 0) return h;  // LOCAL: the balancer's own check
    if ((byte(12) & 0x0F) != 1) return {State::Bad, 0, {}};
    char text[INET6_ADDRSTRLEN] = {};
    const unsigned family = byte(13) >> 4;
    // Two 4-byte addresses and two 2-byte ports make 12 bytes, and IPv6 needs 36; the source comes
    // first. A block too short for its family falls to the last branch and is refused, while
    // family 0 leaves the source empty.
    if (family == 1 && length >= 16 + 12) {
      inet_ntop(AF_INET, data.data() + 16, text, sizeof text);
    } else if (family == 2 && length >= 16 + 36) {
      inet_ntop(AF_INET6, data.data() + 16, text, sizeof text);
    } else if (family != 0) {
      return {State::Bad, 0, {}};
    }
    h.source = text;
    return h;
  }
  constexpr std::string_view kV1 = "PROXY ";
  if (data.substr(0, std::min(data.size(), kV1.size())) != kV1.substr(0, std::min(data.size(), kV1.size())))
    return {State::Bad, 0, {}};
  const size_t end = data.find("\r\n");
  // A text header has at most 107 bytes with its CRLF, so 107 bytes without one cannot become
  // valid, and a CRLF past offset 105 comes too late.
  if (end == std::string_view::npos) return data.size() >= 107 ? ProxyHeader{State::Bad, 0, {}} : h;
  if (end > 105) return {State::Bad, 0, {}};
  // "PROXY TCP4 SRC DST SPORT DPORT" or "PROXY UNKNOWN ..."
  std::vector<std::string_view> words;
  std::string_view line = data.substr(kV1.size(), end - kV1.size());
  while (!line.empty()) {
    const size_t space = line.find(' ');
    words.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  h = {State::Done, end + 2, {}};
  if (!words.empty() && words[0] == "UNKNOWN") return h;
  if (words.size() != 5 || (words[0] != "TCP4" && words[0] != "TCP6")) return {State::Bad, 0, {}};
  unsigned char probe[16];
  const std::string source(words[1]);
  if (inet_pton(words[0] == "TCP4" ? AF_INET : AF_INET6, source.c_str(), probe) != 1) return {State::Bad, 0, {}};
  h.source = source;
  return h;
}

// Runs `work` on `pool`, then completes on the executor of the waiting coroutine.
template <class Token>
auto RunOn(asio::thread_pool& pool, const std::function<void()>& work, Token&& token) {
  // The lambda receives the handler that resumes the coroutine. Posting it to its home executor,
  // instead of calling it on the pool thread, brings the coroutine back to the I/O thread, which
  // is why connection state needs no lock. The guard is dropped only after that post, so the loop
  // cannot run dry in between.
  return asio::async_initiate<Token, void()>(
      [&pool](auto handler, std::function<void()> job) {
        auto home = asio::get_associated_executor(handler);
        // The guard keeps the loop running while the job is away.
        asio::post(pool, [handler = std::move(handler), job = std::move(job), home,
                          guard = asio::make_work_guard(home)]() mutable {
          job();
          asio::post(home, std::move(handler));
          guard.reset();
        });
      },
      token, work);
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (EqualsIgnoreCase(key, name)) return value;
  return {};
}

bool HttpRequest::HasParam(std::string_view name) const {
  for (const auto& [key, value] : params)
    if (key == name) return true;
  return false;
}

std::string HttpRequest::Param(std::string_view name) const {
  for (const auto& [key, value] : params)
    if (key == name) return value;
  return {};
}

struct RouteEntry {
  std::string method;
  std::string pattern;
  std::vector<std::string> segments;  // for a pattern with '*'
  int rank = 0;                       // 0 exact, 1 pattern, 2 every path
  HttpHandler handler;
  HttpWork work = HttpWork::Quick;
};

struct Connection;

// The state behind HttpServer. While the loop runs, the connection list, the per-address counts
// and the sockets belong to the I/O thread and carry no lock; the jobs given to the pools must not
// touch them.
struct HttpServer::Impl {
  Impl(engine::Log& l, std::string n, HttpOptions o) : log(l), name(std::move(n)), options(std::move(o)) {}

  engine::Log& log;
  std::string name;
  HttpOptions options;
  std::vector<RouteEntry> routes;
  std::function<void(HttpResponse&)> errorBody;
  unsigned maxConnections = 0;

  // Touched by the I/O thread only. Declared before the io_context, which is destroyed
  // first and with it any connection it still holds.
  std::list<Connection*> connections;
  std::unordered_map<std::string, unsigned> perAddress;
  size_t open = 0;
  uint64_t nextIdleMark = 1;

  // Costly requests waiting or running. The I/O thread raises it and a pool thread lowers it,
  // hence atomic.
  std::atomic<unsigned> costlyInUse{0};
  unsigned costlyLimit = 0;
  // A flood is one log line every few seconds, not one per refused request.
  uint64_t costlyRefused = 0;
  std::chrono::steady_clock::time_point nextCostlyLog{};
  std::optional<asio::ssl::context> ssl;
  asio::io_context io{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard;
  tcp::acceptor acceptor{io};
  std::optional<asio::thread_pool> workers;
  std::optional<asio::thread_pool> costly;
  std::thread loop;
  bool running = false;

  bool Trusted(const std::string& address) const { return AddressInBlocks(address, options.trustedProxies); }
  const RouteEntry* Find(std::string_view method, const std::string& path, std::vector<std::string>& captured) const;
  void Respond(const HttpRequest& req, HttpResponse& res) const;
  void FillError(HttpResponse& res) const {
    if (res.status >= 400 && res.body.empty() && errorBody) errorBody(res);
  }
  // Makes room for a connection from `key` ("" for a trusted balancer) or says there is none.
  bool Admit(Connection& c, const std::string& key);
  void Release(Connection& c);
  Connection* OldestIdle(const std::string* key) const;
  asio::awaitable<void> Accept();
};

// One client connection. Its coroutine holds the shared_ptr, while the server's list has bare
// pointers that the destructor takes out. Admit and Stop can close it from outside during a wait,
// so the coroutine looks at `closed` when it resumes.
struct Connection {
  Connection(HttpServer::Impl& s, tcp::socket socket) : server(s), wire(std::move(socket)), idleMark(s.nextIdleMark++) {
    error_code ec;
    const tcp::endpoint remote = wire.socket().remote_endpoint(ec);
    if (!ec) {
      const asio::ip::address a = remote.address();
      const asio::ip::address plain = a.is_v6() && a.to_v6().is_v4_mapped()
                                          ? asio::ip::address(asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()))
                                          : a;
      peer = plain.to_string();
      peerLoopback = plain.is_loopback();
    }
    client = peer;
    trustedPeer = !peer.empty() && server.Trusted(peer);
    wire.socket().set_option(tcp::no_delay(true), ec);
  }
  ~Connection() {
    Close();
    if (listed) server.connections.erase(where);
  }

  void Close() {
    // Takes effect once, however often it is called. The slot is free at once, so Admit can hand
    // it on, but nothing is deleted here: the pending operation fails, and the coroutine then
    // unwinds and drops the object.
    if (closed) return;
    closed = true;
    error_code ec;
    wire.socket().shutdown(tcp::socket::shutdown_both, ec);
    wire.close();
    server.Release(*this);
  }
  void MarkIdle(bool on) {
    idle = on;
    if (on) idleMark = server.nextIdleMark++;
  }

  // Holds the connection for as long as it is served.
  static asio::awaitable<void> Run(std::shared_ptr<Connection> self) { co_await self->Open(); }
  asio::awaitable<void> Open();
  asio::awaitable<bool> ReadProxyHeader();
  template <class Stream>
  asio::awaitable<void> Serve(Stream& stream, bool tls);
  template <class Stream>
  asio::awaitable<void> Refuse(Stream& stream, int status);
  asio::awaitable<void> Linger();
  std::string ClientOf(const bhttp::request<bhttp::string_body>& head) const;

  HttpServer::Impl& server;
  beast::tcp_stream wire;
  uint64_t idleMark;  // smaller: idle for longer
  // Refers to `wire`, so it must stay declared after it, to be destroyed first.
  std::unique_ptr<asio::ssl::stream<beast::tcp_stream&>> tls;
  // Bytes read but not yet used. It passes from the PROXY header to the TLS handshake to the
  // requests, and holds the start of a pipelined request between two rounds of Serve.
  beast::flat_buffer buffer;
  std::string peer;    // the TCP peer
  std::string client;  // whom the connection counts for: the peer, or whom PROXY named
  // The key Admit charged, kept apart because `client` may change to the address a PROXY header
  // names before the slot is given back.
  std::string countedAs;
  bool counted = false;
  bool peerLoopback = false;
  bool trustedPeer = false;
  bool proxied = false;  // a PROXY header named another client
  // True from the start, so a connection still in its PROXY header or TLS handshake can be closed
  // to make room.
  bool idle = true;
  bool closed = false;
  bool listed = false;
  std::list<Connection*>::iterator where;
};

void HttpServer::Impl::Release(Connection& c) {
  // Both Close and a second Admit come here, and the slot must be given back once only.
  if (!c.counted) return;
  c.counted = false;
  --open;
  if (c.countedAs.empty()) return;
  const auto it = perAddress.find(c.countedAs);
  if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
}

// Looks under one key, or under all when `key` is null. Closed connections stay in the list until
// their coroutines end, so they are skipped.
Connection* HttpServer::Impl::OldestIdle(const std::string* key) const {
  Connection* oldest = nullptr;
  for (Connection* c : connections) {
    if (c->closed || !c->idle || !c->counted || (key && c->countedAs != *key)) continue;
    if (!oldest || c->idleMark < oldest->idleMark) oldest = c;
  }
  return oldest;
}

// At a cap the connection idle for longest gives way: with 256 allowed per address, the 257th
// closes the oldest idle one of that address and is refused only if none is idle. On false the
// connection holds no slot and the caller must close it.
bool HttpServer::Impl::Admit(Connection& c, const std::string& key) {
  // A proxied connection is admitted twice, first as the balancer's and then as its client's;
  // without this it would also count twice.
  Release(c);
  if (open >= maxConnections) {
    Connection* victim = OldestIdle(nullptr);
    if (!victim || victim == &c) return false;
    victim->Close();
  }
  if (!key.empty()) {
    const auto it = perAddress.find(key);
    if (it != perAddress.end() && it->second >= options.maxConnectionsPerAddress) {
      Connection* victim = OldestIdle(&key);
      if (!victim || victim == &c) return false;
      // This can erase the entry `it` points to, when the victim was the last one of its address,
      // so the count below looks the key up again.
      victim->Close();
    }
  }
  c.counted = true;
  c.countedAs = key;
  ++open;
  if (!key.empty()) ++perAddress[key];
  return true;
}

const RouteEntry* HttpServer::Impl::Find(std::string_view method, const std::string& path,
                                         std::vector<std::string>& captured) const {
  const RouteEntry* best = nullptr;
  std::vector<std::string> parts;
  for (const RouteEntry& r : routes) {
    if (r.method != method || (best && best->rank <= r.rank)) continue;
    if (r.rank == 0 && r.pattern != path) continue;
    if (r.rank == 1) {
      // Split once, when the first pattern needs it. The path is decoded already, so an escaped
      // %2F separates segments like a plain slash.
      if (parts.empty()) parts = Segments(path);
      if (parts.size() != r.segments.size()) continue;
      std::vector<std::string> got;
      bool match = true;
      for (size_t i = 0; i < parts.size() && match; ++i) {
        if (r.segments[i] == "*") {
          match = !parts[i].empty();
          got.push_back(parts[i]);
        } else {
          match = parts[i] == r.segments[i];
        }
      }
      if (!match) continue;
      captured = std::move(got);
    }
    best = &r;
  }
  return best;
}

asio::awaitable<void> HttpServer::Impl::Accept() {
  asio::steady_timer pause(io);
  for (;;) {
    error_code ec;
    tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    // Stop closes the acceptor, which ends the pending accept with an error. This test must come
    // before the one on `ec`, or the loop would pause and retry without end.
    if (!acceptor.is_open()) co_return;
    if (ec) {
      // Out of descriptors: let closing connections free some instead of spinning.
      log.Warning(name + ": accept failed: " + ec.message());
      pause.expires_after(std::chrono::milliseconds(50));
      co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    auto c = std::make_shared<Connection>(*this, std::move(socket));
    c->where = connections.insert(connections.end(), c.get());
    c->listed = true;
    // A trusted balancer is charged to "", which only the total cap limits; the client it names in
    // a PROXY header is charged later, in Open.
    if (!Admit(*c, c->trustedPeer ? std::string() : c->peer)) {
      log.Debug(name + ": no room for a connection from " + c->peer + "; refused");
      c->Close();
      continue;
    }
    asio::co_spawn(io, Connection::Run(c), [this](std::exception_ptr e) {
      if (!e) return;
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        log.Error(name + ": a connection failed: " + x.what());
      }
    });
  }
}

asio::awaitable<bool> Connection::ReadProxyHeader() {
  // Set once, outside the loop, so a peer that sends a byte at a time gains no time by it.
  wire.expires_after(Seconds(server.options.headSeconds));
  for (;;) {
    const auto data = buffer.data();
    const ProxyHeader h =
        ParseProxyHeader(std::string_view(static_cast<const char*>(data.data()), data.size()));
    if (h.state == ProxyHeader::State::Bad) co_return false;
    if (h.state == ProxyHeader::State::Done) {
      buffer.consume(h.length);
      if (!h.source.empty()) {
        client = h.source;
        proxied = true;
      }
      co_return true;
    }
    error_code ec;
    const size_t n = co_await wire.async_read_some(buffer.prepare(600), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return false;
    buffer.commit(n);
  }
}

std::string Connection::ClientOf(const bhttp::request<bhttp::string_body>& head) const {
  if (!trustedPeer || server.options.proxyProtocol) return client;
  // The balancer appends the address it saw: walk from the right past our own balancers.
  std::vector<std::string> hops;
  const auto forwarded = head.equal_range("X-Forwarded-For");
  for (auto it = forwarded.first; it != forwarded.second; ++it) {
    std::string_view list(it->value().data(), it->value().size());
    while (!list.empty()) {
      const size_t comma = list.find(',');
      std::string_view hop = list.substr(0, comma);
      while (!hop.empty() && (hop.front() == ' ' || hop.front() == '\t')) hop.remove_prefix(1);
      while (!hop.empty() && (hop.back() == ' ' || hop.back() == '\t')) hop.remove_suffix(1);
      hops.emplace_back(hop);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  // For "A, B, C" with C one of our balancers, C is passed over and B, the first hop not trusted,
  // is the client; A is not looked at, since the sender could have written it. If all hops are
  // trusted the leftmost is taken. With no hops, or on reaching one that is no address, the peer
  // stands.
  for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
    error_code ec;
    const asio::ip::address a = asio::ip::make_address(*hop, ec);
    if (ec) break;
    const std::string text = a.to_string();
    if (!server.Trusted(text) || std::next(hop) == hops.rend()) return text;
  }
  return client;
}

// The order follows the wire: a PROXY header comes in plain bytes ahead of TLS, and TLS ahead of
// HTTP. A client named by that header is also admitted before the work of a handshake is spent on
// it.
asio::awaitable<void> Connection::Open() {
  if (server.options.proxyProtocol && trustedPeer) {
    if (!co_await ReadProxyHeader()) {
      server.log.Debug(server.name + ": a bad or missing PROXY header from " + peer + "; closed");
      Close();
      co_return;
    }
    if (proxied && !server.Admit(*this, client)) {
      Close();
      co_return;
    }
  }
  if (server.ssl) {
    tls = std::make_unique<asio::ssl::stream<beast::tcp_stream&>>(wire, *server.ssl);
    wire.expires_after(Seconds(server.options.headSeconds));
    error_code ec;
    // Bytes read past the PROXY header may already belong to the TLS handshake, so it is given the
    // buffer. Those it used must be dropped before Serve reads HTTP from the same buffer.
    const size_t used = co_await tls->async_handshake(asio::ssl::stream_base::server, buffer.data(),
                                                      asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      server.log.Debug(server.name + ": TLS handshake with " + client + " failed: " + ec.message());
      Close();
      co_return;
    }
    buffer.consume(used);
    co_await Serve(*tls, true);
  } else {
    co_await Serve(wire, false);
  }
  Close();
}

asio::awaitable<void> Connection::Linger() {
  // The client may still be sending what was refused: reading a little of it before the
  // close keeps the kernel from resetting the connection over the answer.
  error_code ec;
  // Ends the sending side only, so the client sees a complete answer while its own bytes can still
  // come in. The loop below stops at the client's end, at about 256 KiB or after one second.
  wire.socket().shutdown(tcp::socket::shutdown_send, ec);
  wire.expires_after(std::chrono::seconds(1));
  char scratch[4096];
  for (size_t drained = 0; drained < 256 * 1024 && !ec;)
    drained += co_await wire.async_read_some(asio::buffer(scratch), asio::redirect_error(asio::use_awaitable, ec));
}

// Answers a request that reaches no handler. The connection must end with it, as the rest of that
// request could be read as the next one.
template <class Stream>
asio::awaitable<void> Connection::Refuse(Stream& stream, int status) {
  HttpResponse r;
  r.status = status;
  server.FillError(r);
  bhttp::response<bhttp::string_body> msg{static_cast<bhttp::status>(status), 11};
  msg.set(bhttp::field::connection, "close");
  if (!r.contentType.empty()) msg.set(bhttp::field::content_type, r.contentType);
  msg.body() = std::move(r.body);
  msg.prepare_payload();
  wire.expires_after(Seconds(server.options.writeSeconds));
  error_code ec;
  co_await bhttp::async_write(stream, msg, asio::redirect_error(asio::use_awaitable, ec));
  if (!ec) co_await Linger();
}

// One round per request. A parser reads a single message, so each round makes its own, while
// `buffer` lives on and may already hold the next request. Deadlines are set on `wire`, which lies
// under the TLS stream too.
template <class Stream>
asio::awaitable<void> Connection::Serve(Stream& stream, bool overTls) {
  const HttpOptions& o = server.options;
  for (;;) {
    bhttp::request_parser<bhttp::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(std::min<size_t>(o.maxHeaderBytes, UINT32_MAX)));
    parser.body_limit(o.maxBodyBytes);
    MarkIdle(true);
    wire.expires_after(Seconds(o.headSeconds));
    error_code ec;
    co_await bhttp::async_read_header(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    MarkIdle(false);
    // Admit or Stop may have closed the connection while it was idle. This comes before the look
    // at `ec`, so no answer is tried on a closed socket.
    if (closed) co_return;
    if (ec) {
      // Met here when the declared length is over the limit; a chunked body shows its size only as
      // it arrives and is caught after the body read.
      if (ec == bhttp::error::body_limit) co_return co_await Refuse(stream, 413);
      if (ec == bhttp::error::header_limit) co_return co_await Refuse(stream, 431);
      if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof ||
          ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
          ec == asio::ssl::error::stream_truncated || buffer.size() == 0)
        co_return;
      server.log.Debug(server.name + ": a malformed request from " + client + ": " + ec.message());
      co_return co_await Refuse(stream, 400);
    }
    auto& head = parser.get();
    // A transfer coding other than chunked leaves the body's end unknown (RFC 9112 6.3).
    if (head.find(bhttp::field::transfer_encoding) != head.end() && !parser.chunked())
      co_return co_await Refuse(stream, 400);
    if (!IsKnownMethod(std::string_view(head.method_string().data(), head.method_string().size())))
      co_return co_await Refuse(stream, 400);
    if (!parser.is_done()) {
      const auto expect = head.find(bhttp::field::expect);
      // Such a client holds its body back until this interim answer comes. The checks above run
      // first, so a body about to be refused is not asked for.
      if (expect != head.end() && beast::iequals(expect->value(), "100-continue")) {
        static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        wire.expires_after(Seconds(o.writeSeconds));
        co_await asio::async_write(stream, asio::buffer(kContinue, sizeof kContinue - 1),
                                   asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
      }
      wire.expires_after(Seconds(o.bodySeconds));
      co_await bhttp::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
      if (closed) co_return;
      if (ec == bhttp::error::body_limit) co_return co_await Refuse(stream, 413);
      if (ec) {
        if (ec == beast::error::timeout) server.log.Debug(server.name + ": a body from " + client + " came too slowly");
        co_return;
      }
    }

    bhttp::request<bhttp::string_body> message = parser.release();
    auto req = std::make_shared<HttpRequest>();
    req->method = Text(message.method_string());
    req->target = Text(message.target());
    const size_t mark = req->target.find('?');
    // The target is cut at '?' before decoding, so an escaped %3F stays in the path. '+' is left
    // alone, since it means a space only in a query.
    req->path = Decode(std::string_view(req->target).substr(0, mark), false);
    if (mark != std::string::npos) req->params = ParseQuery(std::string_view(req->target).substr(mark + 1));
    for (const auto& field : message) req->headers.emplace_back(Text(field.name_string()), Text(field.value()));
    req->body = std::move(message.body());
    req->remoteAddr = ClientOf(message);
    req->tls = overTls;
    // True only for a peer on this machine that speaks for itself. A balancer on the same host
    // also connects from loopback, but a client it names elsewhere makes remoteAddr differ from
    // the peer, or sets `proxied`.
    req->fromLoopback = peerLoopback && req->remoteAddr == peer && !proxied;
    const bool head_only = req->method == "HEAD";
    const bool keepAlive = message.keep_alive();

    auto res = std::make_shared<HttpResponse>();
    const RouteEntry* route = server.Find(head_only ? "GET" : req->method, req->path, req->pathParams);
    if (!route) {
      res->status = 404;
    } else if (route->work == HttpWork::Costly &&
               server.costlyInUse.fetch_add(1) >= server.costlyLimit) {
      // fetch_add returns the count before this request: with a limit of 20 the 20th sees 19 and
      // goes in, while the 21st sees 20, is refused and must give its count back.
      server.costlyInUse.fetch_sub(1);
      ++server.costlyRefused;
      if (const auto now = std::chrono::steady_clock::now(); now >= server.nextCostlyLog) {
        server.nextCostlyLog = now + std::chrono::seconds(10);
        server.log.Warning(server.name + ": the costly queue is full; " + std::to_string(server.costlyRefused) +
                           " requests refused so far, the last " + req->path + " from " + req->remoteAddr);
      }
      res->status = 503;
      res->SetHeader("Retry-After", "2");
    } else {
      const bool costly = route->work == HttpWork::Costly;
      HttpServer::Impl& s = server;
      // Built before the co_await: GCC 12 may destroy a temporary of a co_await
      // expression twice.
      const std::function<void()> job = [&s, route, req, res, costly] {
        try {
          route->handler(*req, *res);
        } catch (const std::exception& e) {
          s.log.Error(s.name + ": " + req->method + " " + req->path + " failed inside its handler: " + e.what());
          *res = HttpResponse{};
          // What the handler had filled in is dropped first, so no half-made answer goes out and
          // the empty body lets FillError write one.
          res->status = 500;
        }
        if (costly) s.costlyInUse.fetch_sub(1);
      };
      asio::thread_pool& pool = costly ? *server.costly : *server.workers;
      // The coroutine is suspended here while the loop serves other connections. No stream
      // operation is pending meanwhile, so no deadline runs against the handler.
      co_await RunOn(pool, job, asio::use_awaitable);
      if (closed) co_return;
    }
    server.FillError(*res);

    bhttp::response<bhttp::string_body> answer{static_cast<bhttp::status>(res->status), message.version()};
    for (const auto& [name, value] : res->headers) answer.insert(name, value);
    if (!res->contentType.empty()) answer.set(bhttp::field::content_type, res->contentType);
    answer.body() = std::move(res->body);
    answer.keep_alive(keepAlive);
    answer.prepare_payload();
    // HEAD: the length GET would send, without the body.
    if (head_only) answer.body().clear();
    wire.expires_after(Seconds(o.writeSeconds));
    co_await bhttp::async_write(stream, answer, asio::redirect_error(asio::use_awaitable, ec));
    if (ec || !keepAlive) co_return;
  }
}

HttpServer::HttpServer(engine::Log& log, std::string name, HttpOptions options)
    : log_(log), name_(std::move(name)), options_(std::move(options)),
      impl_(std::make_unique<Impl>(log_, name_, options_)) {}

HttpServer::~HttpServer() { Stop(); }

// To be called before Start: the I/O thread reads the routes without a lock, and running jobs hold
// pointers into the vector that its growth would leave dangling.
void HttpServer::Route(std::string_view method, std::string pattern, HttpHandler handler, HttpWork work) {
  RouteEntry r;
  r.method = std::string(method);
  // "" gives rank 2, a '*' gives 1 and any other pattern 0. Rank and segments are taken before the
  // pattern is moved away.
  r.rank = pattern.empty() ? 2 : pattern.find('*') != std::string::npos ? 1 : 0;
  if (r.rank == 1) r.segments = Segments(pattern);
  r.pattern = std::move(pattern);
  r.handler = std::move(handler);
  r.work = work;
  impl_->routes.push_back(std::move(r));
}

void HttpServer::SetErrorBody(std::function<void(HttpResponse&)> fill) { impl_->errorBody = std::move(fill); }

void HttpServer::SetMaxBodyBytes(size_t bytes) {
  // The options exist twice: Start reads this copy, the connections read Impl's.
  options_.maxBodyBytes = bytes;
  impl_->options.maxBodyBytes = bytes;
}

namespace {

// Raises the soft open-file limit by what `connections` need; the connections the hard
// limit cannot hold are not served.
unsigned RaiseOpenFiles(engine::Log& log, const std::string& name, unsigned connections) {
  constexpr rlim_t kReserve = 128;  // databases, logs, the listening sockets
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return connections;
  // Asks for room on top of the present limit. With a soft limit of 1024, 4096 connections want
  // 1024 + 4096 + 128 = 5248. A hard limit of 4096 stops it there, below the 4224 needed, and 4096
  // - 128 = 3968 connections fit.
  const rlim_t want = limit.rlim_cur + connections + kReserve;
  if (limit.rlim_cur < want) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? want : std::min(want, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur >= static_cast<rlim_t>(connections) + kReserve) return connections;
  const unsigned fit = limit.rlim_cur > 2 * kReserve ? static_cast<unsigned>(limit.rlim_cur - kReserve) : 16;
  log.Warning(name + ": the open-file limit " + std::to_string(limit.rlim_cur) + " holds " + std::to_string(fit) +
              " connections, not " + std::to_string(connections));
  return fit;
}

}  // namespace

// The steps that return false all come before the pools and the loop thread, so a refused start
// leaves no thread running.
bool HttpServer::Start(const std::string& host, uint16_t port) {
  Impl& s = *impl_;
  if (s.running) return true;
  if (const std::string why = CheckHttpOptions(options_); !why.empty()) {
    log_.Error(name_ + ": " + why);
    return false;
  }
  if (options_.tls()) {
    s.ssl.emplace(asio::ssl::context::tls_server);
    error_code ec;
    s.ssl->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::single_dh_use,
                       ec);
    SSL_CTX_set_min_proto_version(s.ssl->native_handle(), TLS1_2_VERSION);
    if (!ec) s.ssl->use_certificate_chain_file(options_.tlsCert.string(), ec);
    if (!ec) s.ssl->use_private_key_file(options_.tlsKey.string(), asio::ssl::context::pem, ec);
    if (!ec && SSL_CTX_check_private_key(s.ssl->native_handle()) != 1) ec = asio::error::invalid_argument;
    if (ec) {
      log_.Error(name_ + ": cannot use the certificate " + options_.tlsCert.string() + " with the key " +
                 options_.tlsKey.string() + ": " + ec.message());
      s.ssl.reset();
      return false;
    }
  }
  error_code ec;
  const asio::ip::address address = asio::ip::make_address(host, ec);
  if (ec) {
    log_.Error(name_ + ": cannot listen on " + host + ": not an IP address");
    return false;
  }
  const tcp::endpoint endpoint(address, port);
  s.acceptor.open(endpoint.protocol(), ec);
  if (!ec) s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(endpoint, ec);
  // The kernel caps the backlog at net.core.somaxconn; a burst of connects waits there.
  if (!ec) s.acceptor.listen(4096, ec);
  if (ec) {
    log_.Error(name_ + ": cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
    error_code ignored;
    s.acceptor.close(ignored);
    return false;
  }
  port_ = s.acceptor.local_endpoint(ec).port();
  s.maxConnections = RaiseOpenFiles(log_, name_, options_.maxConnections);
  // hardware_concurrency may return 0; the 2 keeps `cores - 1` from wrapping round. On 8 cores, 7
  // is clamped to 4 costly threads.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  s.workers.emplace(options_.workers ? options_.workers : 4);
  // The hashing pool leaves the event loop a core of its own.
  const unsigned costly = options_.costlyWorkers ? options_.costlyWorkers : std::clamp(cores - 1, 1u, 4u);
  s.costly.emplace(costly);
  // Running and waiting requests together: 4 threads and a queue of 16 admit 20.
  s.costlyLimit = costly + options_.costlyQueue;
  s.guard.emplace(s.io.get_executor());
  asio::co_spawn(s.io, s.Accept(), [](std::exception_ptr) {});
  s.loop = std::thread([&s] { s.io.run(); });
  s.running = true;
  const std::string shown = address.is_v6() ? "[" + host + "]" : host;
  log_.Info(name_ + ": listening on " + (options_.tls() ? "https://" : "http://") + shown + ":" + std::to_string(port_));
  return true;
}

void HttpServer::Stop() {
  Impl& s = *impl_;
  if (!s.running) return;
  s.running = false;
  // Posted, because the acceptor and the connection list belong to the I/O thread.
  asio::post(s.io, [&s] {
    error_code ec;
    s.acceptor.close(ec);
    // Close() erases nothing from the list; the connections go as their coroutines end.
    for (Connection* c : s.connections) c->Close();
  });
  // Lets the loop end once its last work is done; a job still away on a pool has its own guard
  // from RunOn. The pools are reset only after the loop has ended, as a coroutine may use them
  // until then.
  s.guard.reset();
  // Handlers still running finish and post their answers to a loop that drops them.
  s.workers->join();
  s.costly->join();
  s.loop.join();
  s.workers.reset();
  s.costly.reset();
}

}  // namespace zt::server
