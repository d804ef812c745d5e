// What the room-service fuzz targets run on each input; the test suite replays the corpora
// through the same functions, so a found crash stays fixed.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <span>

#include "server/protocol.h"
#include "server/secure_channel.h"

namespace rooms_fuzz {

// The server's message decoder: whatever decodes must encode back to the same bytes.
inline void DecodeProtocol(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto message = rooms::DecodeMessage(bytes);
  if (!message) return;
  const rooms::Bytes again = rooms::EncodeMessage(*message);
  const auto reread = rooms::DecodeMessage(again);
  if (!reread || !(*reread == *message)) std::abort();
}

// The first packet a server reads (the handshake), and a sealed packet opened under fixed keys.
inline void DecodeHandshake(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (const auto key = rooms::DecodeHandshake(bytes)) {
    static const rooms::KeyPair server = rooms::GenerateKeyPair();
    (void)rooms::ServerSessionKeys(server, *key);
  }
  rooms::SessionKeys keys;
  keys.Receive.fill(7);
  keys.Transmit.fill(9);
  rooms::SecureChannel channel(keys);
  rooms::Bytes plain;
  if (channel.Open(bytes, plain) == rooms::OpenResult::Ok) (void)rooms::DecodeMessage(plain);
}

}  // namespace rooms_fuzz
