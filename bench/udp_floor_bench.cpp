// The kernel's floor for a relay on this machine: small datagrams sent and received between
// two loopback UDP sockets on one thread, one system call per datagram (as ENet does) and in
// batches of sendmmsg/recvmmsg (what a leaner transport could do). Both ends' work is on the
// one thread, so a relay's core does about this much per datagram it takes in and sends on.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace {

constexpr size_t kDatagramBytes = 60;  // a snapshot-free remote call with ENet's headers
constexpr int kMaxBatch = 64;

struct SocketPair {
  SocketPair() {
    for (int& fd : fds) {
      fd = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      const int buffer = 4 * 1024 * 1024;
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    }
    socklen_t len = sizeof to;
    getsockname(fds[1], reinterpret_cast<sockaddr*>(&to), &len);
  }
  ~SocketPair() {
    for (int fd : fds) close(fd);
  }
  bool ok() const { return fds[0] >= 0 && fds[1] >= 0; }
  std::array<int, 2> fds{-1, -1};
  sockaddr_in to{};
};

void BM_LoopbackDatagrams(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  SocketPair s;
  if (!s.ok()) {
    state.SkipWithError("no UDP sockets");
    return;
  }
  std::vector<std::array<char, kDatagramBytes>> out(kMaxBatch), in(kMaxBatch);
  std::vector<iovec> outIov(kMaxBatch), inIov(kMaxBatch);
  std::vector<mmsghdr> outMsg(kMaxBatch), inMsg(kMaxBatch);
  for (int i = 0; i < kMaxBatch; ++i) {
    outIov[i] = {out[i].data(), kDatagramBytes};
    inIov[i] = {in[i].data(), kDatagramBytes};
    outMsg[i].msg_hdr = {&s.to, sizeof s.to, &outIov[i], 1, nullptr, 0, 0};
    inMsg[i].msg_hdr = {nullptr, 0, &inIov[i], 1, nullptr, 0, 0};
  }
  int64_t datagrams = 0;
  for (auto _ : state) {
    if (batch == 1) {
      sendto(s.fds[0], out[0].data(), kDatagramBytes, 0, reinterpret_cast<const sockaddr*>(&s.to), sizeof s.to);
      datagrams += recv(s.fds[1], in[0].data(), kDatagramBytes, 0) > 0 ? 1 : 0;
    } else {
      const int sent = sendmmsg(s.fds[0], outMsg.data(), static_cast<unsigned>(batch), 0);
      int got = 0;
      while (got < sent) {
        const int r = recvmmsg(s.fds[1], inMsg.data(), static_cast<unsigned>(sent - got), 0, nullptr);
        if (r <= 0) break;
        got += r;
      }
      datagrams += got;
    }
  }
  state.SetItemsProcessed(datagrams);
  state.counters["datagrams_per_s"] = benchmark::Counter(static_cast<double>(datagrams), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopbackDatagrams)->Arg(1)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
