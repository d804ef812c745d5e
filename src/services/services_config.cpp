#include "services/services_config.h"

#include <optional>
#include <utility>

#include "server/protocol.h"
#include "server/secure_channel.h"

#include <nlohmann/json.hpp>

#include <set>
#include <type_traits>

#include "engine/log.h"
#include "engine/storage.h"

namespace services {
namespace {

// The same values as the shipped config/services.json; a test keeps the two equal.
ServicesConfig MakeBuiltIn() {
  ServicesConfig config;
  config.GamesService.Achievements = {
      {"achievement_strike", "CgkI60FtBwlgEAIQAQ", 0},
      {"achievement_double", "CgkI60FtBwlgEAIQAg", 0},
      {"achievement_turkey", "CgkI60FtBwlgEAIQAw", 0},
      {"achievement_fourbagger", "CgkI60FtBwlgEAIQBA", 0},
      {"achievement_fivebagger", "CgkI60FtBwlgEAIQBQ", 0},
      {"achievement_six_pack", "CgkI60FtBwlgEAIQBg", 0},
      {"achievement_seveninarow", "CgkI60FtBwlgEAIQBw", 0},
      {"achievement_eightinarow", "CgkI60FtBwlgEAIQCA", 0},
      {"achievement_nineinarow", "CgkI60FtBwlgEAIQCQ", 0},
      {"achievement_teninarow", "CgkI60FtBwlgEAIQCg", 0},
      {"achievement_eleveninarow", "CgkI60FtBwlgEAIQCw", 0},
      {"achievement_perfect_game", "CgkI60FtBwlgEAIQDA", 0},
      {"achievement_mega_strike", "CgkI60FtBwlgEAIQDQ", 0},
      {"achievement_split_converter", "CgkI60FtBwlgEAIQDg", 0},
      {"achievement_split_conversion_expert", "CgkI60FtBwlgEAIQDw", 25},
      {"achievement_bowling_for_fun", "CgkI60FtBwlgEAIQEA", 10},
      {"achievement_real_bowling_enthusiast", "CgkI60FtBwlgEAIQEQ", 100},
      {"achievement_rollvane", "CgkI60FtBwlgEAIQEg", 500},
      {"achievement_amateur_bowler", "CgkI60FtBwlgEAIQEw", 0},
      {"achievement_amateur_bowling_super_star", "CgkI60FtBwlgEAIQFA", 10},
      {"achievement_amateur_bowling_champion", "CgkI60FtBwlgEAIQFQ", 50},
      {"achievement_professional_bowler", "CgkI60FtBwlgEAIQFg", 0},
      {"achievement_pro_bowling_super_star", "CgkI60FtBwlgEAIQFw", 10},
      {"achievement_pro_bowling_champion", "CgkI60FtBwlgEAIQGA", 50},
      {"achievement_world_class_bowler", "CgkI60FtBwlgEAIQGQ", 0},
      {"achievement_world_bowling_super_star", "CgkI60FtBwlgEAIQGg", 10},
      {"achievement_world_bowling_champion", "CgkI60FtBwlgEAIQGw", 50},
      {"achievement_online_bowler", "CgkI60FtBwlgEAIQHA", 0},
      {"achievement_online_bowling_super_star", "CgkI60FtBwlgEAIQHQ", 10},
      {"achievement_online_bowling_champion", "CgkI60FtBwlgEAIQHg", 50},
  };
  config.GamesService.Leaderboards = {
      {"leaderboard_best_score", "CgkI60FtBwlgEAIQHw"},
      {"leaderboard_best_score_100pin_game", "CgkI60FtBwlgEAIQIA"},
      {"leaderboard_versus_ai_wins_amateur", "CgkI60FtBwlgEAIQIQ"},
      {"leaderboard_versus_ai_wins_professional", "CgkI60FtBwlgEAIQIg"},
      {"leaderboard_versus_ai_wins_world_class", "CgkI60FtBwlgEAIQIw"},
      {"leaderboard_online_versus_wins", "CgkI60FtBwlgEAIQJA"},
      {"leaderboard_daily_tournament_match_wins", "CgkI60FtBwlgEAIQJQ"},
      {"leaderboard_daily_tournament_title_wins", "CgkI60FtBwlgEAIQJg"},
      {"leaderboard_daily_series_best_score", "CgkI60FtBwlgEAIQJw"},
      {"leaderboard_daily_series_best_score_100pin_game", "CgkI60FtBwlgEAIQKA"},
  };
  return config;
}

// Identifiers and keys of the services use letters, digits, '-' and '_' only.
bool IsTokenOfLength(const std::string& text, std::size_t length) {
  if (text.size() != length) {
    return false;
  }
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) {
      return false;
    }
  }
  return true;
}

// Reads one list of {key, id[, steps]} entries; the keys must be exactly those expected.
template <class Entry>
bool ParseEntries(const nlohmann::json& list, const std::vector<Entry>& expected, const char* what,
                  std::vector<Entry>& out, std::set<std::string>& seenIds, std::string& problem) {
  if (!list.is_array()) {
    problem = std::string(what) + " is not a list";
    return false;
  }
  std::set<std::string> expectedKeys;
  for (const auto& e : expected) {
    expectedKeys.insert(e.Key);
  }
  std::set<std::string> seenKeys;
  for (const auto& item : list) {
    if (!item.is_object() || !item.contains("key") || !item["key"].is_string() ||
        !item.contains("id") || !item["id"].is_string()) {
      problem = std::string("an entry of ") + what + " lacks a text key or id";
      return false;
    }
    Entry entry;
    entry.Key = item["key"].get<std::string>();
    entry.Id = item["id"].get<std::string>();
    if (expectedKeys.count(entry.Key) == 0) {
      problem = std::string(what) + " has the unknown key \"" + entry.Key + "\"";
      return false;
    }
    if (!seenKeys.insert(entry.Key).second) {
      problem = std::string(what) + " lists \"" + entry.Key + "\" twice";
      return false;
    }
    if (!IsTokenOfLength(entry.Id, GamesServiceIdLength)) {
      problem = "the id of \"" + entry.Key + "\" is not 18 letters, digits, '-' or '_'";
      return false;
    }
    if (!seenIds.insert(entry.Id).second) {
      problem = "the id of \"" + entry.Key + "\" is used twice";
      return false;
    }
    if constexpr (std::is_same_v<Entry, AchievementConfig>) {
      if (item.contains("steps")) {
        const auto& steps = item["steps"];
        if (!steps.is_number_integer() || steps.get<long long>() < 0 ||
            steps.get<long long>() > 1'000'000) {
          problem = "the steps of \"" + entry.Key + "\" are not a whole number from 0 to 1000000";
          return false;
        }
        entry.TotalSteps = static_cast<int>(steps.get<long long>());
      }
    }
    out.push_back(std::move(entry));
  }
  if (seenKeys.size() != expectedKeys.size()) {
    for (const auto& key : expectedKeys) {
      if (seenKeys.count(key) == 0) {
        problem = std::string(what) + " lacks \"" + key + "\"";
        break;
      }
    }
    return false;
  }
  return true;
}

// The section must list exactly the keys the game knows (those of expected).
bool ParseGamesService(const nlohmann::json& section, const GamesServiceConfig& expected,
                       GamesServiceConfig& out, std::string& problem) {
  if (!section.is_object()) {
    problem = "no games_service section";
    return false;
  }
  GamesServiceConfig parsed;
  if (section.contains("default_player_name")) {
    const auto& name = section["default_player_name"];
    if (!name.is_string() || !IsValidPlayerName(name.get<std::string>())) {
      problem = "default_player_name is not a printable name of 1 to 64 bytes";
      return false;
    }
    parsed.DefaultPlayerName = name.get<std::string>();
  }
  std::set<std::string> seenIds;
  if (!ParseEntries(section.value("achievements", nlohmann::json()), expected.Achievements,
                    "achievements", parsed.Achievements, seenIds, problem) ||
      !ParseEntries(section.value("leaderboards", nlohmann::json()), expected.Leaderboards,
                    "leaderboards", parsed.Leaderboards, seenIds, problem)) {
    return false;
  }
  out = std::move(parsed);
  return true;
}

bool ParseInt(const nlohmann::json& section, const char* name, int& out, std::string& problem) {
  if (!section.contains(name)) {
    return true;
  }
  const auto& value = section[name];
  if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 0xFFFF) {
    problem = std::string(name) + " is not a small whole number";
    return false;
  }
  out = static_cast<int>(value.get<long long>());
  return true;
}

bool ParseAdvertising(const nlohmann::json& section, AdvertisingConfig& out, std::string& problem) {
  if (!section.is_object()) {
    problem = "no advertising section";
    return false;
  }
  AdvertisingConfig parsed;
  if (!section.contains("service_key") || !section["service_key"].is_string() ||
      !IsTokenOfLength(section["service_key"].get<std::string>(), AdvertisingServiceKeyLength)) {
    // The key itself stays out of the log.
    problem = "the advertising service_key is not 86 letters, digits, '-' or '_'";
    return false;
  }
  parsed.ServiceKey = section["service_key"].get<std::string>();
  if (section.contains("data_processing_options")) {
    const auto& options = section["data_processing_options"];
    if (!options.is_array()) {
      problem = "data_processing_options is not a list";
      return false;
    }
    parsed.DataProcessingOptions.clear();
    for (const auto& option : options) {
      if (!option.is_string()) {
        problem = "data_processing_options holds something other than text";
        return false;
      }
      parsed.DataProcessingOptions.push_back(option.get<std::string>());
    }
  }
  if (!ParseInt(section, "data_processing_country", parsed.DataProcessingCountry, problem) ||
      !ParseInt(section, "data_processing_state", parsed.DataProcessingState, problem)) {
    return false;
  }
  if (section.contains("consent_region")) {
    const auto& region = section["consent_region"];
    std::string text = region.is_string() ? region.get<std::string>() : std::string();
    if (text == "Gdpr") {
      parsed.Region = ConsentRegion::Gdpr;
    } else if (text == "Other") {
      parsed.Region = ConsentRegion::Other;
    } else if (text == "Unknown") {
      parsed.Region = ConsentRegion::Unknown;
    } else {
      problem = "consent_region is not \"Gdpr\", \"Other\" or \"Unknown\"";
      return false;
    }
  }
  out = std::move(parsed);
  return true;
}

bool ParseRooms(const nlohmann::json& section, RoomsServiceConfig& out, std::string& problem) {
  if (section.is_null()) return true;  // the built-in embedded default
  RoomsServiceConfig parsed;
  if (!section.is_object() || (section.contains("server") && !section["server"].is_string()) ||
      (section.contains("public_key") && !section["public_key"].is_string()) ||
      (section.contains("enabled") && !section["enabled"].is_boolean())) {
    problem = "the rooms section is not an object of texts, numbers and an enabled flag";
    return false;
  }
  parsed.IsEnabled = section.value("enabled", parsed.IsEnabled);
  parsed.Server = section.value("server", parsed.Server);
  parsed.PublicKey = section.value("public_key", parsed.PublicKey);
  std::string host;
  std::uint16_t port = 0;
  if (!parsed.IsEmbedded() && !rooms::ParseHostPort(parsed.Server, host, port)) {
    problem = "the rooms server is neither \"embedded\" nor HOST:PORT";
    return false;
  }
  if (!parsed.PublicKey.empty() && !rooms::PublicKeyFromHex(parsed.PublicKey)) {
    problem = "the rooms public_key is not 64 hex digits";
    return false;
  }
  int appVersion = static_cast<int>(parsed.AppVersion);
  if (!ParseInt(section, "embedded_port", parsed.EmbeddedPort, problem) ||
      !ParseInt(section, "app_version", appVersion, problem)) {
    problem = "the rooms " + problem;
    return false;
  }
  if (parsed.EmbeddedPort == 0) {
    problem = "the rooms embedded_port is 0";
    return false;
  }
  parsed.AppVersion = static_cast<std::uint32_t>(appVersion);
  out = std::move(parsed);
  return true;
}

}  // namespace

bool IsValidPlayerName(std::string_view name) {
  if (name.empty() || name.size() > MaxPlayerNameBytes) {
    return false;
  }
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      return false;
    }
  }
  return true;
}

const AchievementConfig* GamesServiceConfig::FindAchievementById(std::string_view id) const {
  for (const auto& a : Achievements) {
    if (a.Id == id) {
      return &a;
    }
  }
  return nullptr;
}

const LeaderboardConfig* GamesServiceConfig::FindLeaderboardById(std::string_view id) const {
  for (const auto& l : Leaderboards) {
    if (l.Id == id) {
      return &l;
    }
  }
  return nullptr;
}

const std::string* GamesServiceConfig::IdOfKey(std::string_view key) const {
  for (const auto& a : Achievements) {
    if (a.Key == key) {
      return &a.Id;
    }
  }
  for (const auto& l : Leaderboards) {
    if (l.Key == key) {
      return &l.Id;
    }
  }
  return nullptr;
}

ServicesConfig ServicesConfig::BuiltIn() {
  static const ServicesConfig builtIn = MakeBuiltIn();
  return builtIn;
}

ServicesConfig ServicesConfig::Parse(std::string_view jsonText, std::string& problems) {
  problems.clear();
  ServicesConfig config = BuiltIn();
  auto json = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    problems = "it is not a JSON object";
    return config;
  }
  std::string problem;
  if (!ParseGamesService(json.value("games_service", nlohmann::json()), BuiltIn().GamesService,
                         config.GamesService, problem)) {
    problems = problem;
  }
  problem.clear();
  if (!ParseAdvertising(json.value("advertising", nlohmann::json()), config.Advertising, problem)) {
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  problem.clear();
  if (!ParseRooms(json.value("rooms", nlohmann::json()), config.Rooms, problem)) {
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  return config;
}

ServicesConfig ServicesConfig::Load() {
  auto path = engine::Storage::ResourcePath(ServicesConfigResourceName);
  auto bytes = engine::Storage::ReadFile(path, 1u << 20);
  if (!bytes) {
    engine::LogError("The services configuration " + path.string() +
                     " cannot be read; using the built-in service settings.");
    return BuiltIn();
  }
  std::string problems;
  ServicesConfig config =
      Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), problems);
  if (!problems.empty()) {
    engine::LogError("The services configuration " + path.string() + " is damaged (" + problems +
                     "); using the built-in values for those settings.");
  }
  return config;
}

namespace {
std::optional<std::pair<std::string, std::string>>& RoomsServerOverride() {
  static std::optional<std::pair<std::string, std::string>> chosen;
  return chosen;
}
}  // namespace

void ServicesConfig::OverrideRoomsServer(std::string server, std::string publicKey) {
  RoomsServerOverride() = std::make_pair(std::move(server), std::move(publicKey));
}

const ServicesConfig& ServicesConfig::Shipped() {
  static const ServicesConfig shipped = [] {
    ServicesConfig config = Load();
    if (const auto& chosen = RoomsServerOverride()) {
      config.Rooms.Server = chosen->first;
      config.Rooms.PublicKey = chosen->second;
      config.Rooms.IsFromCommandLine = true;
    }
    return config;
  }();
  return shipped;
}

std::string_view ToString(ConsentRegion region) {
  switch (region) {
    case ConsentRegion::Gdpr:
      return "Gdpr";
    case ConsentRegion::Other:
      return "Other";
    case ConsentRegion::Unknown:
      break;
  }
  return "Unknown";
}

}  // namespace services
