// What a peer has been sent and not yet acknowledged, counted per peer and for the whole node.
// A packet is counted from when it is made until ENet frees it (once the peer has acknowledged
// it, or the peer is reset), with an allowance for what ENet keeps beside the bytes, so the
// counts follow the memory the queues really hold. A peer that does not read cannot make its
// queue grow past its share unnoticed.
#pragma once
#include <atomic>
#include <cstddef>
#include <span>

#include <enet/enet.h>

namespace rooms {

// Memory ENet and the allocator keep per queued packet besides its bytes (the packet, its
// outgoing command and their heap headers).
inline constexpr std::size_t QueuedPacketOverhead = 160;

class SendQueueMeter {
public:
  // nodeTotal: the node's count, shared by every peer's meter; it must outlive their packets.
  static SendQueueMeter* Make(std::atomic<std::size_t>* nodeTotal);
  // The peer's session is gone: the meter goes with its last packet (at once if none is left).
  static void Retire(SendQueueMeter* meter);

  // A reliable packet of these bytes, counted here until ENet frees it.
  ENetPacket* MakePacket(std::span<const std::uint8_t> bytes);
  std::size_t Bytes() const { return bytes; }

private:
  explicit SendQueueMeter(std::atomic<std::size_t>* total) : nodeTotal(total) {}
  static void OnPacketFreed(ENetPacket* packet);

  std::atomic<std::size_t>* nodeTotal;
  std::size_t bytes = 0;  // the peer's loop alone changes it
  std::size_t packets = 0;
  bool isRetired = false;
};

}  // namespace rooms
