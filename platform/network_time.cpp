/*
 * Asks time servers for the time over UDP and hands the answers to callbacks. GetCurrentTime()
 * queues a callback, the worker thread takes one at a time and tries the servers in order, and
 * Poll() runs the callbacks of finished queries on its caller's thread. mutex_ guards both queues
 * and the in-flight count; it is held neither while a query runs nor while a callback does.
 * stopping_ also serves as the cancel flag of the query under way.
 */
#include "platform/network_time.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "engine/log.h"
#include "platform/sntp_packet.h"

namespace zt::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Five digits at most keep the sum within 99999, so it cannot overflow before the range check.
// Signs and spaces are refused; leading zeros pass, so "00080" gives 80.
std::optional<uint16_t> ParsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<unsigned>(c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

// Closes the socket on every way out of a query.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) close(fd);
  }
};

// Unpredictable, so that nobody who cannot see our request can forge its answer.
NtpTimestamp RandomNonce() {
  std::random_device entropy;
  NtpTimestamp nonce{static_cast<uint32_t>(entropy()), static_cast<uint32_t>(entropy())};
  // NTP reads an all-zero timestamp as unset, so that draw is moved off it.
  if (nonce.zero()) nonce.fraction = 1;
  return nonce;
}

// Takes the result with the notes gathered so far, so replies ignored earlier stay listed before
// the final reason; milliseconds keeps its -1.
TimeQueryResult Fail(TimeQueryResult r, const std::string& server, const std::string& why) {
  r.notes.push_back("time server " + server + ": " + why);
  return r;
}

}  // namespace

// "[::1]:123" gives host "::1" and port 123. A bare "::1" is refused: the split at its first colon
// leaves ":1" as the port, which holds another colon.
std::optional<TimeServerAddress> ParseTimeServer(std::string_view text) {
  TimeServerAddress a;
  std::string_view port;
  if (text.starts_with("[")) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    a.host = std::string(text.substr(1, close - 1));
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(":")) return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
    if (!rest.empty() && port.empty()) return std::nullopt;
  } else {
    const size_t colon = text.find(':');
    // Without a colon the position is npos, and substr then takes the whole text as the host.
    a.host = std::string(text.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = text.substr(colon + 1);
      if (port.empty() || port.find(':') != std::string_view::npos) return std::nullopt;
    }
  }
  if (a.host.empty() || a.host.find_first_of(" \t\r\n/") != std::string::npos) return std::nullopt;
  if (!port.empty()) {
    const std::optional<uint16_t> p = ParsePort(port);
    if (!p) return std::nullopt;
    a.port = *p;
  }
  return a;
}

TimeQueryResult QueryTimeServer(const std::string& server, double timeoutSeconds, const std::atomic<bool>* cancel) {
  TimeQueryResult r;
  const std::optional<TimeServerAddress> address = ParseTimeServer(server);
  if (!address) return Fail(std::move(r), server, "not HOST[:PORT]");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int resolved = getaddrinfo(address->host.c_str(), std::to_string(address->port).c_str(), &hints, &found);
  if (resolved != 0 || !found) return Fail(std::move(r), server, std::string("cannot resolve: ") + gai_strerror(resolved));
  Socket s;
  s.fd = socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // Connected, the kernel drops datagrams from any other address or port, and a closed port
  // is reported at once instead of at the deadline.
  const bool connected = s.fd >= 0 && connect(s.fd, found->ai_addr, found->ai_addrlen) == 0;
  freeaddrinfo(found);
  if (!connected) return Fail(std::move(r), server, std::string("cannot open a socket: ") + std::strerror(errno));

  const NtpTimestamp nonce = RandomNonce();
  const SntpPacket request = MakeSntpRequest(nonce);
  // Taken before the send, so that the round trip measured from it covers the whole exchange.
  const Clock::time_point sent = Clock::now();
  const Clock::time_point deadline =
      sent + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
  if (send(s.fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
    return Fail(std::move(r), server, std::string("cannot send: ") + std::strerror(errno));

  for (;;) {
    if (cancel && cancel->load()) return Fail(std::move(r), server, "cancelled");
    // Worked out anew each round, so ignored replies and interrupted waits do not extend the
    // deadline: with 2 seconds allowed, a bad reply after 500 ms leaves 1500.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Fail(std::move(r), server, "no reply in time");
    pollfd p{s.fd, POLLIN, 0};
    // Short slices, so that a cancel is seen soon.
    const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    if (ready < 0 && errno != EINTR) return Fail(std::move(r), server, std::string("poll: ") + std::strerror(errno));
    // Zero means the slice ran out, a negative value here an interrupted call; both go back to the
    // cancel and deadline checks.
    if (ready <= 0) continue;
    // Room for more than a packet, so that a longer datagram shows its size and is refused.
    uint8_t buffer[kSntpPacketSize + 16];
    // With MSG_TRUNC, Linux returns the datagram's full length, so n can be larger than the buffer
    // and is not a count of the bytes stored there.
    const ssize_t n = recv(s.fd, buffer, sizeof buffer, MSG_TRUNC);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return Fail(std::move(r), server, std::string("no answer: ") + std::strerror(errno));
    }
    const std::optional<SntpReply> reply = ParseSntpReply(buffer, static_cast<size_t>(n), nonce);
    if (!reply) {
      r.notes.push_back("time server " + server + ": ignored a reply of " + std::to_string(n) +
                        " bytes that is malformed or does not answer our request");
      continue;
    }
    // The server's time when its answer arrived: half the round trip, less the time it held
    // the request, after its transmit stamp.
    const int64_t roundTrip =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    // Both stamps come from the server's clock, so their difference does not depend on ours. With
    // a round trip of 50 ms and a request held for 10, the delay is 40 and 20 ms are added to the
    // transmit stamp. The clamps keep the result from falling before that stamp.
    const int64_t held = NtpTimestampMilliseconds(reply->transmit) - NtpTimestampMilliseconds(reply->receive);
    const int64_t delay = std::max<int64_t>(0, roundTrip - std::max<int64_t>(0, held));
    r.milliseconds = NtpTimestampMilliseconds(reply->transmit) + delay / 2;
    return r;
  }
}

NetworkTimeResult QueryNetworkTime(const std::vector<std::string>& servers, double timeoutSeconds,
                                   const std::atomic<bool>* cancel) {
  NetworkTimeResult result;
  for (const std::string& server : servers) {
    TimeQueryResult one = QueryTimeServer(server, timeoutSeconds, cancel);
    // Notes of servers that failed are kept even when a later one answers.
    result.notes.insert(result.notes.end(), one.notes.begin(), one.notes.end());
    if (one.milliseconds >= 0) {
      result.secondsSince1900 = one.milliseconds / 1000;
      return result;
    }
  }
  if (servers.empty()) result.notes.push_back("no time server is configured");
  return result;
}

// worker_ is the last member declared, so the mutex, queues and flag exist before the thread that
// uses them starts.
NetworkTimeClient::NetworkTimeClient(NetworkTimeOptions options, engine::Log* log)
    : options_(std::move(options)), log_(log), worker_([this] { Work(); }) {}

NetworkTimeClient::~NetworkTimeClient() {
  {
    // The lock is needed although the flag is atomic: without it the worker could test the flag,
    // miss the notification and then sleep for good, and join() would hang.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void NetworkTimeClient::GetCurrentTime(Callback done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(done));
    ++inFlight_;
  }
  wake_.notify_one();
}

// The finished list is swapped out under the lock, so callbacks run without it and may call
// GetCurrentTime() themselves. The count drops before they run, so pending() read inside one
// leaves out the whole batch.
size_t NetworkTimeClient::Poll() {
  std::deque<Finished> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready.swap(finished_);
    inFlight_ -= ready.size();
  }
  for (Finished& f : ready) {
    if (log_)
      for (const std::string& note : f.result.notes) log_->Debug(note);
    if (f.done) f.done(f.result.secondsSince1900);
  }
  return ready.size();
}

size_t NetworkTimeClient::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inFlight_;
}

void NetworkTimeClient::Work() {
  for (;;) {
    Callback done;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Checked before the queue is looked at, so requests still waiting at shutdown are dropped.
      if (stopping_) return;
      done = std::move(queue_.front());
      queue_.pop_front();
    }
    NetworkTimeResult result = QueryNetworkTime(options_.servers, options_.timeoutSeconds, &stopping_);
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back({std::move(result), std::move(done)});
  }
}

}  // namespace zt::platform
