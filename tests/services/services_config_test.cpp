#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "engine/log.h"
#include "engine/storage.h"
#include "service_test_helpers.h"
#include "services/services_config.h"
#include "session/gpgs_ids.h"

using namespace services;

namespace {

std::string ShippedText() {
  auto bytes = engine::Storage::ReadFile(engine::Storage::ResourcePath(ServicesConfigResourceName));
  EXPECT_TRUE(bytes.has_value());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool SameGamesService(const GamesServiceConfig& a, const GamesServiceConfig& b) {
  if (a.DefaultPlayerName != b.DefaultPlayerName || a.Achievements.size() != b.Achievements.size() ||
      a.Leaderboards.size() != b.Leaderboards.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.Achievements.size(); ++i) {
    const auto &x = a.Achievements[i], &y = b.Achievements[i];
    if (x.Key != y.Key || x.Id != y.Id || x.TotalSteps != y.TotalSteps) return false;
  }
  for (std::size_t i = 0; i < a.Leaderboards.size(); ++i) {
    if (a.Leaderboards[i].Key != b.Leaderboards[i].Key || a.Leaderboards[i].Id != b.Leaderboards[i].Id)
      return false;
  }
  return true;
}

TEST(ServicesConfig, ShippedFileMatchesTheBuiltInValues) {
  std::string problems;
  ServicesConfig shipped = ServicesConfig::Parse(ShippedText(), problems);
  EXPECT_EQ(problems, "");
  EXPECT_TRUE(SameGamesService(shipped.GamesService, ServicesConfig::BuiltIn().GamesService));
  EXPECT_EQ(shipped.Advertising.ServiceKey.size(), AdvertisingServiceKeyLength);
  EXPECT_EQ(shipped.Advertising.DataProcessingOptions, std::vector<std::string>{"LDU"});
  EXPECT_EQ(shipped.Advertising.Region, ConsentRegion::Gdpr);
  // No key is compiled in.
  EXPECT_EQ(ServicesConfig::BuiltIn().Advertising.ServiceKey, "");
}

TEST(GPGSIds, FortyKeysResolveToDistinctEighteenCharacterIds) {
  std::set<std::string> ids;
  for (const GPGSId& key : GPGSIds::All) {
    const std::string& id = key;
    EXPECT_EQ(id.size(), 18u) << key.Key;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 40u);
  EXPECT_EQ(GPGSIds::achievement_strike.Id(),
            *ServicesConfig::Shipped().GamesService.IdOfKey("achievement_strike"));

  const auto& streak = GPGSIds::tenPinGameConsecutiveStrikeAchievementIds;
  EXPECT_EQ(streak.front().Key, "achievement_strike");
  EXPECT_EQ(streak[5].Key, "achievement_six_pack");
  EXPECT_EQ(streak.back().Key, "achievement_perfect_game");
}

TEST(ServicesConfig, DamagedSectionsFallBackToBuiltIn) {
  auto shipped = nlohmann::json::parse(ShippedText());
  struct Case {
    const char* Name;
    std::function<void(nlohmann::json&)> Damage;
    bool GamesServiceDamaged;
    bool AdvertisingDamaged;
  } cases[] = {
      {"id too short", [](auto& j) { j["games_service"]["achievements"][0]["id"] = "CgkI123"; }, true, false},
      {"id with a quote", [](auto& j) { j["games_service"]["leaderboards"][2]["id"] = "CgkI60FtBwlgEAI'QA"; }, true, false},
      {"key missing", [](auto& j) { j["games_service"]["achievements"].erase(3); }, true, false},
      {"id used twice",
       [](auto& j) { j["games_service"]["leaderboards"][1]["id"] = j["games_service"]["achievements"][0]["id"]; },
       true, false},
      {"negative steps", [](auto& j) { j["games_service"]["achievements"][14]["steps"] = -1; }, true, false},
      {"unknown key", [](auto& j) { j["games_service"]["achievements"][0]["key"] = "achievement_x"; }, true, false},
      {"short service key", [](auto& j) { j["advertising"]["service_key"] = "abc"; }, false, true},
      {"unknown region", [](auto& j) { j["advertising"]["consent_region"] = "Mars"; }, false, true},
      {"no sections", [](auto& j) { j = nlohmann::json::object(); }, true, true},
  };
  for (const auto& c : cases) {
    auto json = shipped;
    // Change the ids of the valid part too, to see which section was kept.
    json["games_service"]["default_player_name"] = "Bowler";
    json["advertising"]["consent_region"] = "Other";
    c.Damage(json);
    std::string problems;
    ServicesConfig config = ServicesConfig::Parse(json.dump(), problems);
    EXPECT_NE(problems, "") << c.Name;
    EXPECT_EQ(config.GamesService.DefaultPlayerName, c.GamesServiceDamaged ? "Player" : "Bowler") << c.Name;
    EXPECT_TRUE(SameGamesService(config.GamesService, ServicesConfig::BuiltIn().GamesService) ||
                !c.GamesServiceDamaged)
        << c.Name;
    EXPECT_EQ(config.Advertising.Region, c.AdvertisingDamaged ? ConsentRegion::Gdpr : ConsentRegion::Other)
        << c.Name;
    EXPECT_EQ(problems.find(shipped["advertising"]["service_key"].get<std::string>()),
              std::string::npos)
        << "the service key reached the log text";
  }
}

TEST(ServicesConfig, MissingOrBrokenFileLogsOneLine) {
  TempFolder assets;
  std::filesystem::create_directories(assets.Path() / "config");
  for (const char* contents : {static_cast<const char*>(nullptr), "{ not json"}) {
    if (contents != nullptr) {
      std::ofstream(assets.Path() / ServicesConfigResourceName) << contents;
    }
    engine::Storage::SetAssetsFolder(assets.Path());
    engine::LogCapture log;
    ServicesConfig config = ServicesConfig::Load();
    engine::Storage::ResetForTests();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("services configuration"));
    EXPECT_TRUE(SameGamesService(config.GamesService, ServicesConfig::BuiltIn().GamesService));
  }
}

}  // namespace
