// The count of data sent to a peer and not yet acknowledged: a message is counted from when the
// room logic posts it until ENet frees its packet, for the peer and for the node, whichever way
// it ends.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include "server/send_queue.h"

namespace {

using rooms::QueuedPacketOverhead;
using rooms::SendQueueMeter;

TEST(SendQueueMeter, CountsAMessageUntilItsPacketIsFreedWhicheverWayItEnds) {
  ASSERT_EQ(enet_initialize(), 0);
  struct Case {
    const char* what;
    bool isSent;             // a packet is made; otherwise the message is cancelled
    bool isLeftBeforeFree;   // the peer is let go (out of the node's total) while it waits
    bool isRetiredBeforeFree;
  };
  const Case cases[] = {
      {"acknowledged", true, false, false},
      {"never sent: the peer's slot holds another client", false, false, false},
      {"the peer let go while its packet waits", true, true, false},
      {"the session gone before ENet frees the packet", true, true, true},
      {"cancelled after the session is gone", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<std::size_t> node{0};
    SendQueueMeter* other = SendQueueMeter::Make(&node);  // another peer's, untouched
    const std::size_t otherCounted = other->Reserve(50);
    SendQueueMeter* meter = SendQueueMeter::Make(&node);
    const std::uint8_t plain[100] = {};
    const std::size_t counted = meter->Reserve(sizeof plain);
    EXPECT_EQ(counted, sizeof plain + QueuedPacketOverhead);
    EXPECT_EQ(meter->Bytes(), counted);
    EXPECT_EQ(node.load(), counted + otherCounted);
    // The seal makes the packet larger than what was posted.
    const std::uint8_t sealed[124] = {};
    ENetPacket* packet = c.isSent ? meter->MakePacket(sealed, counted) : nullptr;
    if (c.isSent) {
      ASSERT_NE(packet, nullptr);
      EXPECT_EQ(meter->Bytes(), sizeof sealed + QueuedPacketOverhead);
      EXPECT_EQ(node.load(), sizeof sealed + QueuedPacketOverhead + otherCounted);
    }
    if (c.isLeftBeforeFree) {
      meter->LeaveNodeTotal();
      meter->LeaveNodeTotal();  // once only
      EXPECT_EQ(node.load(), otherCounted);
    }
    if (c.isRetiredBeforeFree) {
      SendQueueMeter::Retire(meter);  // the meter now lives on its message
    } else {
      EXPECT_GT(meter->QuietSeconds(1e12), 0);
    }
    if (c.isSent) {
      enet_packet_destroy(packet);
    } else {
      meter->Cancel(counted);
    }
    EXPECT_EQ(node.load(), otherCounted) << "the node's total must drop to what the other peer holds";
    if (!c.isRetiredBeforeFree) {
      EXPECT_EQ(meter->Bytes(), 0u);
      EXPECT_EQ(meter->QuietSeconds(1e12), 0) << "nothing left to read is never quiet";
      SendQueueMeter::Retire(meter);
    }
    other->Cancel(otherCounted);
    SendQueueMeter::Retire(other);
    EXPECT_EQ(node.load(), 0u);
  }
}

}  // namespace
