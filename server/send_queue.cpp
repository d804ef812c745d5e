#include "server/send_queue.h"

#include <chrono>

namespace rooms {

namespace {
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SendQueueMeter::SendQueueMeter(std::atomic<std::size_t>* total) : nodeTotal(total), readingAt(SteadySeconds()) {}

SendQueueMeter* SendQueueMeter::Make(std::atomic<std::size_t>* nodeTotal) { return new SendQueueMeter(nodeTotal); }

void SendQueueMeter::Retire(SendQueueMeter* meter) {
  if (meter == nullptr) return;
  bool isLast = false;
  {
    std::lock_guard lock(meter->mutex);
    meter->isRetired = true;
    isLast = meter->messages == 0;
  }
  if (isLast) delete meter;
}

std::size_t SendQueueMeter::Reserve(std::size_t data) {
  const std::size_t counted = data + QueuedPacketOverhead;
  std::lock_guard lock(mutex);
  if (messages == 0) readingAt = SteadySeconds();  // quiet only from when there was something to read
  bytes += counted;
  ++messages;
  if (isInNodeTotal) nodeTotal->fetch_add(counted);
  return counted;
}

bool SendQueueMeter::Take(std::size_t counted) {
  bytes -= counted;
  if (isInNodeTotal) nodeTotal->fetch_sub(counted);
  return --messages == 0 && isRetired;
}

ENetPacket* SendQueueMeter::MakePacket(std::span<const std::uint8_t> sealed, std::size_t reserved) {
  ENetPacket* packet = enet_packet_create(sealed.data(), sealed.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet == nullptr) {
    Cancel(reserved);
    return nullptr;
  }
  // From here the packet's own size is what is counted, taken off when ENet frees it.
  const std::size_t counted = sealed.size() + QueuedPacketOverhead;
  {
    std::lock_guard lock(mutex);
    bytes = bytes - reserved + counted;
    if (isInNodeTotal) {
      nodeTotal->fetch_add(counted);
      nodeTotal->fetch_sub(reserved);
    }
  }
  packet->userData = this;
  packet->freeCallback = &SendQueueMeter::OnPacketFreed;
  return packet;
}

void SendQueueMeter::Cancel(std::size_t reserved) {
  bool isLast = false;
  {
    std::lock_guard lock(mutex);
    isLast = Take(reserved);
  }
  if (isLast) delete this;
}

void SendQueueMeter::LeaveNodeTotal() {
  std::lock_guard lock(mutex);
  if (!isInNodeTotal) return;
  nodeTotal->fetch_sub(bytes);
  isInNodeTotal = false;
}

std::size_t SendQueueMeter::Bytes() const {
  std::lock_guard lock(mutex);
  return bytes;
}

double SendQueueMeter::QuietSeconds(double now) const {
  std::lock_guard lock(mutex);
  return messages == 0 ? 0 : now - readingAt;
}

void SendQueueMeter::OnPacketFreed(ENetPacket* packet) {
  auto* meter = static_cast<SendQueueMeter*>(packet->userData);
  if (meter == nullptr) return;
  bool isLast = false;
  {
    std::lock_guard lock(meter->mutex);
    meter->readingAt = SteadySeconds();
    isLast = meter->Take(packet->dataLength + QueuedPacketOverhead);
  }
  if (isLast) delete meter;
}

}  // namespace rooms
