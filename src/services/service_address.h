// Where the game finds its room service and which key it trusts there. One place answers "whose
// key do we trust at this address": the key of this user's embedded server on loopback, the key
// of an invite the player pasted ("sixtyfeet://HOST:PORT/KEY") and saved, or the key of the
// shipped setting. Nothing here is secret: only public keys are read, written and shown.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "server/secure_channel.h"
#include "services/services_config.h"

namespace services {

inline constexpr std::string_view InviteScheme = "sixtyfeet://";

struct ServiceAddress {
  std::string Host;
  std::uint16_t Port = 0;

  std::string ToString() const { return Host + ":" + std::to_string(Port); }
  bool operator==(const ServiceAddress&) const = default;
};

// A room server by its address and public key, as one pasteable line.
struct ServiceInvite {
  ServiceAddress Address;
  rooms::PublicKey Key{};

  bool operator==(const ServiceInvite&) const = default;
};

// Reads a pasted invite; blanks and line ends around it are ignored. nullopt with a one-line
// reason a player can act on ("the key is not 64 hex digits").
std::optional<ServiceInvite> ParseInvite(std::string_view text, std::string& problem);
std::string FormatInvite(const ServiceInvite& invite);

// The invite the player saved, kept in the data folder beside the saves (one line, the invite
// itself). Absent: the shipped setting holds.
class SavedServiceInvite {
public:
  static constexpr const char* FileName = "online_service.txt";
  // nullopt when none is saved; a damaged file is logged and ignored.
  static std::optional<ServiceInvite> Load(const std::filesystem::path& folder);
  [[nodiscard]] static bool Save(const std::filesystem::path& folder, const ServiceInvite& invite);
  // Back to the shipped setting; true also when none was saved.
  [[nodiscard]] static bool Forget(const std::filesystem::path& folder);
};

// The embedded server's key lives in this user's folder of the machine, so every copy of the game
// of one user meets every other whatever their data folders; the data folder serves only when the
// platform names no user folder.
inline constexpr const char* EmbeddedKeyFileName = "rooms_server.key";
std::filesystem::path EmbeddedKeyFolder();

// The server one connection goes to and the key it must prove it holds.
struct TrustedService {
  ServiceAddress Address;
  rooms::PublicKey Key{};
  // The loopback server of this user: the game may host it itself, with these keys.
  std::optional<rooms::KeyPair> EmbeddedKeys;
  // Where the setting came from, for the log and the settings page.
  enum class Source { Embedded, CommandLine, SavedInvite, Shipped } From = Source::Embedded;
};

// Which server and key: the command line's, else the saved invite's, else the shipped setting's;
// "embedded" is loopback at embeddedPort with the key of keyFolder's key file (made on first
// use). nullopt with a one-line reason when the setting cannot be used.
std::optional<TrustedService> ResolveTrustedService(const RoomsServiceConfig& config,
                                                    const std::filesystem::path& dataFolder,
                                                    const std::filesystem::path& keyFolder,
                                                    std::uint16_t embeddedPort, std::string& problem);

}  // namespace services
