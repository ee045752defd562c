// ziptumble-bare-relay: the floor for the room server's load figures. The least an ENet relay
// of two-player rooms can do: a peer's first message names its room, the second member's
// arrival welcomes both, and every later message goes as it is to the other member (and back
// to its sender when its first byte asks for all). No decoding, no checks, one thread.
#include <enet/enet.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/enet/enet_library.h"

namespace {

constexpr const char* kUsage =
    "usage: ziptumble-bare-relay [--host 127.0.0.1] [--port 5056] [--hosts N] [--max-peers N] [--tick-ms MS]\n"
    "                            [--no-drain] [--socket-buffer-kb KB]\n"
    "  --hosts N: N ENet hosts on ports PORT..PORT+N-1, serviced in turn by one thread.\n"
    "  --tick-ms: service every MS milliseconds instead of waking on each datagram.\n"
    "  --socket-buffer-kb: the sockets' receive and send buffers (ENet asks for 256 KB; the\n"
    "    system caps it at net.core.rmem_max).\n"
    "  --no-drain: stop servicing once ENet reports nothing, even with datagrams still queued.\n";

constexpr uint8_t kJoin = 'J', kWelcome = 'W', kAll = 'A';

struct Member {
  ENetPeer* other = nullptr;
};

struct Relay {
  std::vector<ENetHost*> hosts;
  std::unordered_map<std::string, ENetPeer*> waiting;  // rooms with one member

  void Handle(ENetEvent& e) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT: e.peer->data = new Member; break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        auto* m = static_cast<Member*>(e.peer->data);
        if (!m) break;
        if (m->other) static_cast<Member*>(m->other->data)->other = nullptr;
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
          if (it->second == e.peer) {
            waiting.erase(it);
            break;
          }
        delete m;
        e.peer->data = nullptr;
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: Receive(e.peer, e.packet); break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }

  void Receive(ENetPeer* peer, ENetPacket* packet) {
    auto* m = static_cast<Member*>(peer->data);
    if (!m || packet->dataLength == 0) return enet_packet_destroy(packet);
    if (packet->data[0] == kJoin) {
      std::string room(reinterpret_cast<const char*>(packet->data) + 1, packet->dataLength - 1);
      enet_packet_destroy(packet);
      auto [it, first] = waiting.try_emplace(room, peer);
      if (first) return;
      ENetPeer* other = it->second;
      waiting.erase(it);
      m->other = other;
      static_cast<Member*>(other->data)->other = peer;
      for (ENetPeer* p : {peer, other})
        enet_peer_send(p, 0, enet_packet_create(&kWelcome, 1, ENET_PACKET_FLAG_RELIABLE));
      return;
    }
    // The same packet goes to both receivers; ENet frees it after the last send.
    const bool toAll = packet->data[0] == kAll;
    bool sent = false;
    if (m->other) sent = enet_peer_send(m->other, 0, packet) == 0;
    if (toAll) sent = enet_peer_send(peer, 0, packet) == 0 || sent;
    if (!sent) enet_packet_destroy(packet);
  }
};

std::optional<long> Number(const char* text, long min, long max) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < min || v > max) return std::nullopt;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  long port = 5056, hostCount = 1, maxPeers = 4095, tickMs = 0, bufferKb = 0;
  bool drain = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--no-drain") {
      drain = false;
      continue;
    }
    if (flag == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    const char* value = argv[++i];
    std::optional<long> n;
    if (flag == "--host") {
      host = value;
      continue;
    }
    if (flag == "--port") n = Number(value, 1, 65535), port = n.value_or(0);
    else if (flag == "--hosts") n = Number(value, 1, 64), hostCount = n.value_or(0);
    else if (flag == "--max-peers") n = Number(value, 2, 4095), maxPeers = n.value_or(0);
    else if (flag == "--tick-ms") n = Number(value, 0, 100), tickMs = n.value_or(0);
    else if (flag == "--socket-buffer-kb") n = Number(value, 0, 1 << 20), bufferKb = n.value_or(0);
    if (!n) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  zt::platform::EnetLibrary enet;
  if (!enet.ok()) return 1;
  Relay relay;
  for (long h = 0; h < hostCount; ++h) {
    ENetAddress address{};
    enet_address_set_host(&address, host.c_str());
    address.port = static_cast<enet_uint16>(port + h);
    ENetHost* e = enet_host_create(&address, static_cast<size_t>(maxPeers), 1, 0, 0);
    if (!e) {
      std::fprintf(stderr, "ziptumble-bare-relay: cannot bind %s:%ld\n", host.c_str(), port + h);
      return 1;
    }
    if (bufferKb > 0) {
      enet_socket_set_option(e->socket, ENET_SOCKOPT_RCVBUF, static_cast<int>(bufferKb * 1024));
      enet_socket_set_option(e->socket, ENET_SOCKOPT_SNDBUF, static_cast<int>(bufferKb * 1024));
    }
    relay.hosts.push_back(e);
  }
  std::fprintf(stderr, "ziptumble-bare-relay: %ld host(s) from %s:%ld\n", hostCount, host.c_str(), port);

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  const timespec noWait{0, 0};
  std::vector<pollfd> sockets;
  for (ENetHost* h : relay.hosts) sockets.push_back({h->socket, POLLIN, 0});
  ENetEvent e{};
  while (sigtimedwait(&stop, nullptr, &noWait) < 0) {
    // Wakes on the first datagram to any host unless ticking; ENet's own timers need a
    // service now and then even without traffic.
    if (tickMs == 0) poll(sockets.data(), sockets.size(), 5);
    for (size_t i = 0; i < relay.hosts.size(); ++i) {
      ENetHost* h = relay.hosts[i];
      // ENet reads at most 256 datagrams a service call and then reports nothing to do, so a
      // tick drains until the socket is empty: the rest would overflow its receive queue.
      do {
        for (int r = enet_host_service(h, &e, 0); r > 0; r = enet_host_service(h, &e, 0)) relay.Handle(e);
      } while (drain && poll(&sockets[i], 1, 0) > 0);
      enet_host_flush(h);
    }
    if (tickMs > 0) {
      const timespec tick{0, tickMs * 1000000L};
      nanosleep(&tick, nullptr);
    }
  }
  for (ENetHost* h : relay.hosts) enet_host_destroy(h);
  return 0;
}
