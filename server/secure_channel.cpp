#include "server/secure_channel.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace rooms {

namespace {
constexpr std::uint8_t HandshakeMagic[4] = {'S', 'F', 'R', 'H'};
constexpr std::uint8_t HandshakeVersion = 1;

void NonceOf(std::uint64_t counter, std::uint8_t (&nonce)[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES]) {
  std::memset(nonce, 0, sizeof nonce);
  for (int i = 0; i < 8; ++i) nonce[i] = static_cast<std::uint8_t>(counter >> (8 * i));
}

std::optional<std::array<std::uint8_t, 32>> SecretFromHex(std::string_view hex) {
  std::array<std::uint8_t, 32> out{};
  std::size_t written = 0;
  if (hex.size() != 64 ||
      sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &written, nullptr) != 0 ||
      written != out.size()) {
    return std::nullopt;
  }
  return out;
}

KeyPair FromSecret(const std::array<std::uint8_t, 32>& secret) {
  KeyPair keys;
  keys.Secret = secret;
  crypto_scalarmult_base(keys.Public.data(), keys.Secret.data());
  return keys;
}

KeyFile ReadKeyFileAt(const std::filesystem::path& path) {
  KeyFile result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    result.Error = "cannot open the key file " + path.string() + ": " + std::strerror(errno);
    return result;
  }
  struct stat info{};
  char text[80] = {};
  const bool statOk = ::fstat(fd, &info) == 0;
  const ssize_t got = statOk ? ::read(fd, text, sizeof text - 1) : -1;
  ::close(fd);
  if (!statOk || !S_ISREG(info.st_mode)) {
    result.Error = "the key file " + path.string() + " is not a plain file";
  } else if ((info.st_mode & 077) != 0 || info.st_uid != ::geteuid()) {
    result.Error = "the key file " + path.string() + " may be read by others; it must belong to this user " +
                   "with owner-only permissions (chmod 600)";
  } else {
    std::string_view hex(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.remove_suffix(1);
    if (auto secret = SecretFromHex(hex)) {
      result.Keys = FromSecret(*secret);
      sodium_memzero(secret->data(), secret->size());
    } else {
      result.Error = "the key file " + path.string() + " does not hold a key";
    }
  }
  sodium_memzero(text, sizeof text);
  return result;
}
}  // namespace

bool InitCrypto() { return sodium_init() >= 0; }

KeyPair GenerateKeyPair() {
  KeyPair keys;
  crypto_kx_keypair(keys.Public.data(), keys.Secret.data());
  return keys;
}

std::string ToHex(const PublicKey& key) {
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
  return hex;
}

std::optional<PublicKey> PublicKeyFromHex(std::string_view hex) { return SecretFromHex(hex); }

KeyFile LoadKeyFile(const std::filesystem::path& path) { return ReadKeyFileAt(path); }

KeyFile LoadOrCreateKeyFile(const std::filesystem::path& path) {
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    KeyPair keys = GenerateKeyPair();
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, keys.Secret.data(), keys.Secret.size());
    sodium_memzero(keys.Secret.data(), keys.Secret.size());
    hex[64] = '\n';
    const std::filesystem::path temp = path.string() + ".new." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0 && ::write(fd, hex, sizeof hex) == static_cast<ssize_t>(sizeof hex) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    sodium_memzero(hex, sizeof hex);
    // link() refuses to replace a file, so a key made by another process at the same moment wins.
    const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    ::unlink(temp.c_str());
    if (!written) {
      KeyFile result;
      result.Error = "cannot write the key file " + path.string() + ": " + std::strerror(errno);
      return result;
    }
    KeyFile result = ReadKeyFileAt(path);
    result.IsCreated = linked;
    return result;
  }
  return ReadKeyFileAt(path);
}

Bytes EncodeHandshake(const PublicKey& clientKey) {
  ByteWriter w;
  w.Raw(HandshakeMagic);
  w.U8(HandshakeVersion);
  w.Raw(clientKey);
  return w.Take();
}

std::optional<PublicKey> DecodeHandshake(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != HandshakeBytes || std::memcmp(bytes.data(), HandshakeMagic, 4) != 0 ||
      bytes[4] != HandshakeVersion) {
    return std::nullopt;
  }
  PublicKey key;
  std::memcpy(key.data(), bytes.data() + 5, key.size());
  return key;
}

std::optional<SessionKeys> ClientSessionKeys(const KeyPair& client, const PublicKey& server) {
  SessionKeys keys;
  if (crypto_kx_client_session_keys(keys.Receive.data(), keys.Transmit.data(), client.Public.data(),
                                    client.Secret.data(), server.data()) != 0) {
    return std::nullopt;
  }
  return keys;
}

std::optional<SessionKeys> ServerSessionKeys(const KeyPair& server, const PublicKey& client) {
  SessionKeys keys;
  if (crypto_kx_server_session_keys(keys.Receive.data(), keys.Transmit.data(), server.Public.data(),
                                    server.Secret.data(), client.data()) != 0) {
    return std::nullopt;
  }
  return keys;
}

const char* ToString(OpenResult result) {
  switch (result) {
    case OpenResult::Ok: return "ok";
    case OpenResult::Malformed: return "malformed";
    case OpenResult::Forged: return "forged";
    case OpenResult::Replayed: return "replayed";
    case OpenResult::OutOfOrder: return "out of order";
  }
  return "?";
}

SecureChannel::SecureChannel(const SessionKeys& k) : keys(k) {}

SecureChannel::~SecureChannel() { sodium_memzero(&keys, sizeof keys); }

Bytes SecureChannel::Seal(std::span<const std::uint8_t> plaintext) {
  Bytes packet(8 + plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  const std::uint64_t counter = sendCounter++;
  for (int i = 0; i < 8; ++i) packet[i] = static_cast<std::uint8_t>(counter >> (8 * i));
  std::uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
  NonceOf(counter, nonce);
  unsigned long long sealed = 0;
  // The counter is also the associated data, so it cannot be changed without breaking the tag.
  crypto_aead_xchacha20poly1305_ietf_encrypt(packet.data() + 8, &sealed, plaintext.data(), plaintext.size(),
                                             packet.data(), 8, nullptr, nonce, keys.Transmit.data());
  packet.resize(8 + sealed);
  return packet;
}

OpenResult SecureChannel::Open(std::span<const std::uint8_t> packet, Bytes& plaintext) {
  if (packet.size() < SealOverhead) return OpenResult::Malformed;
  std::uint64_t counter = 0;
  for (int i = 7; i >= 0; --i) counter = (counter << 8) | packet[i];
  std::uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
  NonceOf(counter, nonce);
  Bytes out(packet.size() - SealOverhead);
  unsigned long long opened = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(out.data(), &opened, nullptr, packet.data() + 8, packet.size() - 8,
                                                 packet.data(), 8, nonce, keys.Receive.data()) != 0) {
    return OpenResult::Forged;
  }
  if (counter < receiveCounter) return OpenResult::Replayed;
  if (counter > receiveCounter) return OpenResult::OutOfOrder;
  ++receiveCounter;
  out.resize(opened);
  plaintext = std::move(out);
  return OpenResult::Ok;
}

}  // namespace rooms
