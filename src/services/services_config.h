// Configuration of the outside services, from the packaged "config/services.json": the games
// service's achievement and leaderboard identifiers (with the goal of each stepped achievement),
// the local profile name, and the advertising settings. Nothing here is secret.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace services {

struct AchievementConfig {
  std::string Key;     // the game's name for it, e.g. "achievement_strike"
  std::string Id;      // the games service's 18-character identifier
  int TotalSteps = 0;  // steps to unlock a stepped achievement; 0 for one unlocked at once

  bool IsIncremental() const { return TotalSteps > 0; }
};

struct LeaderboardConfig {
  std::string Key;
  std::string Id;
};

struct GamesServiceConfig {
  // The profile a sign-in uses when no profile was saved yet.
  std::string DefaultPlayerName = "Player";
  std::vector<AchievementConfig> Achievements;
  std::vector<LeaderboardConfig> Leaderboards;

  const AchievementConfig* FindAchievementById(std::string_view id) const;
  const LeaderboardConfig* FindLeaderboardById(std::string_view id) const;
  // The identifier of an achievement or leaderboard key; null for an unknown key.
  const std::string* IdOfKey(std::string_view key) const;
};

// Where the consent rules of the advertising network apply, as the network would answer it.
enum class ConsentRegion { Unknown, Gdpr, Other };

struct AdvertisingConfig {
  std::string ServiceKey;  // never logged
  std::vector<std::string> DataProcessingOptions{"LDU"};
  int DataProcessingCountry = 0;
  int DataProcessingState = 0;
  // Without a network to ask, the region answer is configured; the privacy-protective default
  // offers the consent settings.
  ConsentRegion Region = ConsentRegion::Gdpr;
};

// Where the multiplayer client finds its room service.
struct RoomsServiceConfig {
  // "embedded": a room server on the loopback port, hosted by this game when none answers;
  // otherwise the "HOST:PORT" of a room server.
  std::string Server = "embedded";
  int EmbeddedPort = 47600;
  // The pinned public key (64 hex digits) of the configured server; the embedded server's key
  // is read from its key file in the data folder instead.
  std::string PublicKey;
  std::uint32_t AppVersion = 14;
  // A build may ship without online play ("enabled": false); the menu then says so.
  bool IsEnabled = true;
  // Set by --rooms-server: the command line outranks an invite the player saved.
  bool IsFromCommandLine = false;

  bool IsEmbedded() const { return Server == "embedded"; }
};

struct ServicesConfig {
  GamesServiceConfig GamesService;
  AdvertisingConfig Advertising;
  RoomsServiceConfig Rooms;

  // The values compiled into the game: the same as the shipped file, minus the service key.
  static ServicesConfig BuiltIn();
  // Reads the JSON text. A damaged section keeps its built-in values and adds a description of
  // what was wrong to problems (empty when all was well).
  static ServicesConfig Parse(std::string_view jsonText, std::string& problems);
  // Loads the packaged file; a missing or damaged file logs one line and uses BuiltIn's values.
  static ServicesConfig Load();
  // The packaged configuration, loaded on first use and kept for the run.
  static const ServicesConfig& Shipped();
  // The command line's --rooms-server and --rooms-key, applied to Shipped(); call before its
  // first use.
  static void OverrideRoomsServer(std::string server, std::string publicKey);
};

inline constexpr std::string_view ServicesConfigResourceName = "config/services.json";
inline constexpr std::size_t GamesServiceIdLength = 18;
inline constexpr std::size_t AdvertisingServiceKeyLength = 86;

std::string_view ToString(ConsentRegion region);

// A profile name of the games service: 1 to 64 bytes with no control characters.
inline constexpr std::size_t MaxPlayerNameBytes = 64;
bool IsValidPlayerName(std::string_view name);

}  // namespace services
