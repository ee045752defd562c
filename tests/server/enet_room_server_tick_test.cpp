// The room server serviced on a tick: datagrams pile up in the socket between two polls,
// and ENet stops after 256 of them that bring no event, so one poll must read on until the
// socket is empty or whatever waits behind them waits a tick more, and under load overflows.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server/raw_peer.h"
#include "server/rooms/enet_room_server.h"
#include "wire/room_protocol.h"

namespace zt::test {
namespace {

// Datagrams ENet reads and throws away: too short for its header.
void SendJunk(uint16_t port, int count) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const uint8_t byte = 0;
  for (int i = 0; i < count; ++i) sendto(fd, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  close(fd);
}

TEST(EnetRoomServerTickTest, OnePollReadsPastHundredsOfIgnoredDatagrams) {
  engine::Log log("server");
  log.SetSink({});
  server::EnetRoomServerOptions o;
  o.port = 0;
  o.serviceTickMs = 1;
  o.socketBufferBytes = 1024 * 1024;
  server::EnetRoomServer server(log, server::MonotonicSeconds, o);
  ASSERT_TRUE(server.Start());

  RawPeer peer(server.port());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (server.logic().sessionCount() == 0 && std::chrono::steady_clock::now() < deadline) {
    server.Poll(1);
    peer.Poll();
  }
  ASSERT_EQ(server.logic().sessionCount(), 1u);

  // More ignored datagrams than ENet reads in one go, then the hello, all waiting in the socket for one poll.
  SendJunk(server.port(), 300);
  const uint64_t before = server.logic().stats().messages;
  peer.Send(wire::Encode(wire::Hello{wire::kProtocolVersion, "v"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  server.Poll(0);
  EXPECT_EQ(server.logic().stats().messages, before + 1);
}

}  // namespace
}  // namespace zt::test
