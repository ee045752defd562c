/*
 * Joins room clients to the room logic inside one process through two kinds of queue. Client
 * messages and closes wait in the hub's single queue until Pump hands them to the logic, whose
 * replies go to the receiving link's inbox stamped with the time they fall due. A client's
 * PumpLink first pumps the hub, then brings an Opening link up and passes on what is due.
 */
#include "rooms/loopback_room_service.h"

#include <algorithm>
#include <utility>

namespace zt::server {

// clock_ is declared before logic_, so it is already filled when the logic takes its copy.
LoopbackRoomHub::LoopbackRoomHub(engine::Log& log, Clock clock, RoomLimits limits)
    : clock_(std::move(clock)), logic_(*this, log, clock_, limits) {}

std::shared_ptr<LoopbackLink> LoopbackRoomHub::Open() {
  auto link = std::make_shared<LoopbackLink>();
  if (!accepting_) {
    link->phase = LoopbackLink::Phase::Failed;
    return link;
  }
  link->session = ++nextSession_;
  links_[link->session] = link;
  logic_.OpenSession(link->session);
  return link;
}

void LoopbackRoomHub::SendFromClient(const LoopbackLink& link, std::vector<uint8_t> bytes) {
  if (link.phase != LoopbackLink::Phase::Up) return;
  toServer_.push_back({link.session, std::move(bytes), false});
}

void LoopbackRoomHub::CloseFromClient(LoopbackLink& link) {
  // Read before the phase is overwritten: a link that had already failed or closed must not queue
  // a close.
  const bool wasOpen = link.phase == LoopbackLink::Phase::Up || link.phase == LoopbackLink::Phase::Opening;
  link.phase = LoopbackLink::Phase::Closed;
  link.inbox.clear();
  // Behind what the client sent before, as on a real link.
  if (wasOpen && links_.contains(link.session)) toServer_.push_back({link.session, {}, true});
}

void LoopbackRoomHub::Pump() {
  while (!toServer_.empty()) {
    ToServer m = std::move(toServer_.front());
    toServer_.pop_front();
    if (m.close) {
      // Erased first, so whatever the logic sends to this session while closing it finds no link
      // and is discarded.
      links_.erase(m.session);
      logic_.CloseSession(m.session);
    } else if (links_.contains(m.session)) {
      logic_.Receive(m.session, m.bytes);
    }
  }
}

void LoopbackRoomHub::Deliver(SessionId session, LoopbackLink::Delivery delivery) {
  auto it = links_.find(session);
  if (it == links_.end()) return;
  auto& inbox = it->second->inbox;
  // Never ahead of an earlier message, even when the delay has just been lowered.
  delivery.at = clock_() + delay_;
  if (!inbox.empty()) delivery.at = std::max(delivery.at, inbox.back().at);
  inbox.push_back(std::move(delivery));
}

void LoopbackRoomHub::Send(SessionId session, std::span<const uint8_t> bytes) {
  Deliver(session, {0.0, std::vector<uint8_t>(bytes.begin(), bytes.end()), false});
}

void LoopbackRoomHub::Close(SessionId session) {
  Deliver(session, {0.0, {}, true});
  // The close already waits in the inbox, and the client's own reference keeps the link alive
  // until it is read.
  links_.erase(session);
}

LoopbackRoomService::LoopbackRoomService(std::shared_ptr<LoopbackRoomHub> hub, engine::Log& log)
    : RoomClient(log), hub_(std::move(hub)) {}

LoopbackRoomService::~LoopbackRoomService() { CloseLink(); }

bool LoopbackRoomService::OpenLink() {
  CloseLink();
  link_ = hub_->Open();
  // True even when the hub refused: the refusal shows as the Failed phase at the next PumpLink.
  return true;
}

void LoopbackRoomService::CloseLink() {
  if (!link_) return;
  hub_->CloseFromClient(*link_);
  link_.reset();
}

void LoopbackRoomService::SendToServer(std::vector<uint8_t> bytes) {
  if (link_) hub_->SendFromClient(*link_, std::move(bytes));
}

void LoopbackRoomService::SendRawForTest(std::vector<uint8_t> bytes) { SendToServer(std::move(bytes)); }

void LoopbackRoomService::PumpLink() {
  hub_->Pump();
  // Keep the link alive through the loop: a listener may close it.
  const std::shared_ptr<LoopbackLink> link = link_;
  if (!link) return;
  if (link->phase == LoopbackLink::Phase::Failed) {
    link_.reset();
    return LinkDown(platform::DisconnectCause::ConnectFailed);
  }
  if (link->phase == LoopbackLink::Phase::Opening) {
    link->phase = LoopbackLink::Phase::Up;
    LinkUp();
  }
  const double now = hub_->now();
  // Tested anew for each delivery, because a listener may have closed or replaced the link during
  // LinkReceived.
  while (link_ == link && !link->inbox.empty() && link->inbox.front().at <= now) {
    LoopbackLink::Delivery d = std::move(link->inbox.front());
    link->inbox.pop_front();
    if (d.close) {
      link->phase = LoopbackLink::Phase::Closed;
      link_.reset();
      return LinkDown(platform::DisconnectCause::ServerDisconnect);
    }
    LinkReceived(d.bytes);
  }
}

}  // namespace zt::server
