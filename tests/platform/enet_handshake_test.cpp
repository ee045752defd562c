// The datagrams the room handshake adds to ENet's: connects read from raw bytes as ENet
// writes them, and the server's notices, which nothing else may pass for.
#include "platform/enet/enet_handshake.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zt::platform::handshake {
namespace {

// A connect as an ENet client's first datagram: header, then the connect command.
std::vector<uint8_t> ConnectDatagram(uint16_t peerField, uint8_t command, uint32_t connectId, uint32_t data) {
  // Value-initialized, so every field the test does not set is zero and the bytes are the same on
  // each run.
  ENetProtocolConnect c{};
  c.header.command = command;
  c.connectID = connectId;  // ENet keeps and writes it unconverted
  c.data = ENET_HOST_TO_NET_32(data);
  // The four bytes in front are ENet's header: two for the peer field, two for the sent time,
  // which stays zero here.
  std::vector<uint8_t> out(4 + sizeof c);
  // The peer field goes out high byte first, so 0x8FFF is written as 8F FF.
  out[0] = static_cast<uint8_t>(peerField >> 8);
  out[1] = static_cast<uint8_t>(peerField);
  std::memcpy(out.data() + 4, &c, sizeof c);
  return out;
}

// The highest peer ID, 0xFFF, means no peer assigned yet; with the sent-time flag 0x8000 the field
// is 0x8FFF. The int casts keep two different enum types out of one bitwise or.
constexpr uint16_t kConnectPeer = int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME};
constexpr uint8_t kConnect = int{ENET_PROTOCOL_COMMAND_CONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE};

TEST(EnetHandshake, ConnectsAreReadOnlyFromWellFormedPeerlessDatagrams) {
  const auto good = ConnectDatagram(kConnectPeer, kConnect, 0xA1B2C3D4, 0xCAFEF00D);
  const std::optional<Connect> read = ReadConnect(good);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->connectId, 0xA1B2C3D4u);
  EXPECT_EQ(read->data, 0xCAFEF00Du);

  struct Case {
    const char* what;
    std::vector<uint8_t> datagram;
  };
  std::vector<uint8_t> shortOne = good;
  shortOne.pop_back();
  const Case refused[] = {
      {"to a peer", ConnectDatagram(int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME} | 3, kConnect, 1, 0)},
      {"compressed", ConnectDatagram(kConnectPeer | int{ENET_PROTOCOL_HEADER_FLAG_COMPRESSED}, kConnect, 1, 0)},
      {"another command first", ConnectDatagram(kConnectPeer, ENET_PROTOCOL_COMMAND_PING, 1, 0)},
      {"cut short", shortOne},
      {"empty", {}},
      {"one byte", {0x0F}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReadConnect(c.datagram));
  }
  EXPECT_TRUE(IsPeerless(good));
  // Relies on the "to a peer" case staying first in the table; its field is 0x8003, flag plus peer
  // 3.
  EXPECT_FALSE(IsPeerless(refused[0].datagram));
}

TEST(EnetHandshake, NoticesSurviveTheTripAndNothingElsePassesForOne) {
  for (NoticeKind kind : {NoticeKind::Cookie, NoticeKind::Busy}) {
    // Four different bytes in the ID expose a wrong byte order, and the value has its top bit set,
    // so a signed or narrowed conversion would show.
    const Notice n{kind, 0x01020304, 0xFFFFFFFE};
    const auto bytes = WriteNotice(n);
    const std::optional<Notice> back = ReadNotice(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, kind);
    EXPECT_EQ(back->connectId, n.connectId);
    EXPECT_EQ(back->value, n.value);
    EXPECT_TRUE(IsPeerless(bytes)) << "ENet gives a peerless datagram no peer";
    EXPECT_FALSE(ReadConnect(bytes)) << "and a notice is no connect";
  }
  // Each bad notice differs from a valid one in a single respect, so each refusal has one cause.
  auto wrongKind = WriteNotice({NoticeKind::Cookie, 1, 2});
  wrongKind[4] = 'X';
  auto wrongMagic = WriteNotice({NoticeKind::Cookie, 1, 2});
  wrongMagic[2] = 'Y';
  const auto notice = WriteNotice({NoticeKind::Busy, 1, 2});
  // The length must match exactly: one byte more and one byte less are both refused.
  std::vector<uint8_t> longer(notice.begin(), notice.end());
  longer.push_back(0);
  EXPECT_FALSE(ReadNotice(wrongKind));
  EXPECT_FALSE(ReadNotice(wrongMagic));
  EXPECT_FALSE(ReadNotice(longer));
  EXPECT_FALSE(ReadNotice(std::span<const uint8_t>(notice.data(), notice.size() - 1)));
  EXPECT_FALSE(ReadNotice(ConnectDatagram(kConnectPeer, kConnect, 1, 0)));
}

}  // namespace
}  // namespace zt::platform::handshake
