#include "server/send_queue.h"

namespace rooms {

SendQueueMeter* SendQueueMeter::Make(std::atomic<std::size_t>* nodeTotal) { return new SendQueueMeter(nodeTotal); }

void SendQueueMeter::Retire(SendQueueMeter* meter) {
  if (meter == nullptr) return;
  if (meter->packets == 0) delete meter;
  else meter->isRetired = true;
}

ENetPacket* SendQueueMeter::MakePacket(std::span<const std::uint8_t> data) {
  ENetPacket* packet = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet == nullptr) return nullptr;
  packet->userData = this;
  packet->freeCallback = &SendQueueMeter::OnPacketFreed;
  const std::size_t counted = data.size() + QueuedPacketOverhead;
  bytes += counted;
  ++packets;
  nodeTotal->fetch_add(counted);
  return packet;
}

void SendQueueMeter::OnPacketFreed(ENetPacket* packet) {
  auto* meter = static_cast<SendQueueMeter*>(packet->userData);
  if (meter == nullptr) return;
  const std::size_t counted = packet->dataLength + QueuedPacketOverhead;
  meter->bytes -= counted;
  meter->nodeTotal->fetch_sub(counted);
  if (--meter->packets == 0 && meter->isRetired) delete meter;
}

}  // namespace rooms
