// Encryption of the room service's datagrams. A client opens with a handshake that carries a
// fresh X25519 public key; both sides derive per-direction keys against the server's long-term
// key (libsodium's key exchange), so only the holder of the server's secret key can read or
// answer. After that every payload is sealed with XChaCha20-Poly1305 under its direction's key
// and a counter that must rise by exactly one: a forged, replayed or reordered packet is refused.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "server/wire.h"

namespace rooms {

using PublicKey = std::array<std::uint8_t, 32>;

struct KeyPair {
  PublicKey Public{};
  std::array<std::uint8_t, 32> Secret{};
};

// Starts libsodium once; false when it cannot (then nothing here may be used).
bool InitCrypto();
KeyPair GenerateKeyPair();
std::string ToHex(const PublicKey& key);
std::optional<PublicKey> PublicKeyFromHex(std::string_view hex);

// The server's long-term key pair from a file readable by its owner alone, made on first use
// (written whole to a private temporary file, then linked into place, so two processes starting
// at once agree on one key). A file that others may read is refused, not used.
struct KeyFile {
  std::optional<KeyPair> Keys;
  bool IsCreated = false;
  std::string Error;  // why Keys is empty; never holds key material
};
KeyFile LoadOrCreateKeyFile(const std::filesystem::path& path);
// Reads a key file that must exist (tools that need the server's public key).
KeyFile LoadKeyFile(const std::filesystem::path& path);

// The client's first packet: "SFRH", the protocol version, the client's public key.
inline constexpr std::size_t HandshakeBytes = 4 + 1 + 32;
Bytes EncodeHandshake(const PublicKey& clientKey);
std::optional<PublicKey> DecodeHandshake(std::span<const std::uint8_t> bytes);

struct SessionKeys {
  std::array<std::uint8_t, 32> Receive{};
  std::array<std::uint8_t, 32> Transmit{};
};
std::optional<SessionKeys> ClientSessionKeys(const KeyPair& client, const PublicKey& server);
std::optional<SessionKeys> ServerSessionKeys(const KeyPair& server, const PublicKey& client);

// A sealed packet: the 8-byte counter, then the ciphertext with its 16-byte tag.
inline constexpr std::size_t SealOverhead = 8 + 16;

enum class OpenResult { Ok, Malformed, Forged, Replayed, OutOfOrder };
const char* ToString(OpenResult result);

class SecureChannel {
public:
  explicit SecureChannel(const SessionKeys& keys);
  ~SecureChannel();
  SecureChannel(const SecureChannel&) = delete;
  SecureChannel& operator=(const SecureChannel&) = delete;

  Bytes Seal(std::span<const std::uint8_t> plaintext);
  // Fills plaintext only on Ok; any other result leaves the channel as it was.
  OpenResult Open(std::span<const std::uint8_t> packet, Bytes& plaintext);

private:
  SessionKeys keys;
  std::uint64_t sendCounter = 0;
  std::uint64_t receiveCounter = 0;
};

}  // namespace rooms
