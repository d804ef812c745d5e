// What a peer has been sent and not yet acknowledged, counted per peer and for the whole node.
// A message is counted from when the room logic hands it to the peer's host, while it waits in
// the host's outbox, and then as a packet until ENet frees it (once the peer has acknowledged it,
// or the peer is reset), with an allowance for what ENet keeps beside the bytes, so the counts
// follow the memory the queues really hold. A peer that does not read cannot make its queue grow
// past its share unnoticed.
//
// The room logic counts a message in under its lock on any host's thread, while ENet frees the
// packet on the peer's own host thread, inside or outside that lock; so a meter guards its counts
// with a lock of its own, and the room logic never has to read ENet's fields of another host's
// peer to know a queue's size.
#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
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
  // The peer's session is gone: the meter goes with its last message (at once if none is left).
  // Nothing may be reserved after this.
  static void Retire(SendQueueMeter* meter);

  // A message of `bytes` bytes on its way to the peer: counted from now; returns the amount
  // counted, to be passed to MakePacket or Cancel, exactly once.
  std::size_t Reserve(std::size_t bytes);
  // The reserved message, sealed to `sealed`, as a reliable packet counted until ENet frees it;
  // null (and nothing counted any more) when no packet could be made.
  ENetPacket* MakePacket(std::span<const std::uint8_t> sealed, std::size_t reserved);
  // The reserved message is not sent after all.
  void Cancel(std::size_t reserved);
  // The peer's queues are being thrown away (by its host, on its next round): its bytes leave
  // the node's total now, and what is freed later is no longer taken from it, so a node over
  // its total does not let more clients go for memory already on its way out.
  void LeaveNodeTotal();

  std::size_t Bytes() const;
  // Seconds on the steady clock since the peer last showed it reads: ENet freed one of its
  // packets (it acknowledged them), or its queue was empty.
  double QuietSeconds(double now) const;

private:
  explicit SendQueueMeter(std::atomic<std::size_t>* total);
  static void OnPacketFreed(ENetPacket* packet);
  // Takes `counted` off; true when the meter is now to be deleted. Under `mutex`.
  bool Take(std::size_t counted);

  std::atomic<std::size_t>* nodeTotal;
  mutable std::mutex mutex;
  std::size_t bytes = 0;
  std::size_t messages = 0;  // reserved or queued
  double readingAt = 0;      // see QuietSeconds
  bool isInNodeTotal = true;
  bool isRetired = false;
};

}  // namespace rooms
