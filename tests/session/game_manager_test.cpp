#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/storage.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "records/record_file.h"
#include "session/game_manager.h"

namespace {
class GameManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("sixtyfeet_gm_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Storage::SetDataFolder(dir);
    engine::Engine::Instance().Reset();
    for (const char* name : {SceneNames::MainMenu, SceneNames::TenPin, SceneNames::HundredPin,
                             SceneNames::AngryBowl, SceneNames::SplitsChallenge}) {
      engine::Engine::Instance().RegisterScene(name, [this](engine::Scene& s) {
        loaded.push_back(s.Name());
        GameManager::InitializeInstance();  // what every scene controller does first
      });
    }
  }
  void TearDown() override {
    GameManager::DestroyInstance();
    engine::Engine::Instance().Reset();
    engine::Storage::ResetForTests();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::vector<std::string> loaded;
};
}  // namespace

TEST_F(GameManagerTest, SceneLoadedDirectlyCreatesOneManagerWithInitialSession) {
  EXPECT_FALSE(GameManager::HasInstance());
  engine::Engine::Instance().LoadScene(SceneNames::TenPin);
  ASSERT_TRUE(GameManager::HasInstance());
  GameManager& gm = GameManager::Instance();
  EXPECT_EQ(gm.GameType(), GameType::TenPin);
  EXPECT_EQ(gm.GameMode(), GameMode::SinglePlayer);
  EXPECT_EQ(gm.AIDifficulty, AIDifficulty::WorldClass);
  EXPECT_FALSE(gm.IsPaused);
  EXPECT_EQ(gm.Name(), "GameManager");
  EXPECT_EQ(engine::Engine::Instance().PersistentRoot().FindChild("GameManager"), &gm);
  // A fresh folder: defaults, and nothing written.
  EXPECT_EQ(gm.PlayerSetting().BallHookRatings[0], 3.0f);
  EXPECT_TRUE(std::filesystem::is_empty(dir) || !std::filesystem::exists(dir / "GameStatistic.bin"));
  // The template's lists cover the default appearance indices.
  EXPECT_GE(gm.BallMaterials.size(), 4u);
  EXPECT_GT(gm.TenPinAlleyCurtainWallMaterials.size(), 9u);
  EXPECT_GT(gm.HundredPinAlleyCurtainWallMaterials.size(), 10u);
  EXPECT_EQ(gm.LaneOilPatternVisualizedMaterials.size(), gm.OilMaps.size());
  // Loading another scene keeps the same manager.
  GameManager* first = &gm;
  engine::Engine::Instance().LoadScene(SceneNames::MainMenu);
  EXPECT_EQ(&GameManager::Instance(), first);
}

TEST_F(GameManagerTest, StartOperationsSetSessionAndLoadTheirScene) {
  struct Case {
    void (*start)(GameManager&);
    GameType type;
    GameMode mode;
    const char* scene;
  };
  const Case cases[] = {
      {[](GameManager& g) { g.StartTenPinSinglePlayerGame(); }, GameType::TenPin, GameMode::SinglePlayer, "TenPin"},
      {[](GameManager& g) { g.StartTenPinVersusAIGame(AIDifficulty::Amateur); }, GameType::TenPin, GameMode::VersusAI, "TenPin"},
      {[](GameManager& g) { g.StartTenPinOnlineVersusGame(); }, GameType::TenPin, GameMode::OnlineVersus, "TenPin"},
      {[](GameManager& g) { g.StartTenPinDailyTournamentGame(); }, GameType::TenPin, GameMode::DailyTournament, "TenPin"},
      {[](GameManager& g) { g.StartTenPinDailySeriesGame(); }, GameType::TenPin, GameMode::DailySeries, "TenPin"},
      {[](GameManager& g) { g.StartHundredPinSinglePlayerGame(); }, GameType::HundredPin, GameMode::SinglePlayer, "HundredPin"},
      {[](GameManager& g) { g.StartHundredPinDailySeriesGame(); }, GameType::HundredPin, GameMode::DailySeries, "HundredPin"},
      {[](GameManager& g) { g.StartAngryBowlGame(); }, GameType::AngryBowl, GameMode::SinglePlayer, "AngryBowl"},
      {[](GameManager& g) { g.StartSplitsChallengeGame(); }, GameType::SplitsChallenge, GameMode::SinglePlayer, "SplitsChallenge"},
  };
  GameManager& gm = GameManager::Instance();
  for (const Case& c : cases) {
    gm.AIDifficulty = AIDifficulty::Professional;
    c.start(gm);
    EXPECT_EQ(gm.GameType(), c.type);
    EXPECT_EQ(gm.GameMode(), c.mode);
    EXPECT_EQ(loaded.back(), c.scene);
    // Only the versus start changes the opponent's strength.
    EXPECT_EQ(gm.AIDifficulty, c.mode == GameMode::VersusAI ? AIDifficulty::Amateur : AIDifficulty::Professional);
  }
  // After a game the menu sees that game's type and mode.
  gm.StartHundredPinDailySeriesGame();
  gm.ShowMainMenu();
  EXPECT_EQ(loaded.back(), "MainMenu");
  EXPECT_EQ(gm.GameType(), GameType::HundredPin);
  EXPECT_EQ(gm.GameMode(), GameMode::DailySeries);
}

TEST_F(GameManagerTest, RecordsLoadFromTheDataFolderOnCreation) {
  {
    GameStatistic stat;
    stat.TenPinGameAllTimeBestScore = 212;
    stat.Save();
  }
  EXPECT_EQ(GameManager::Instance().GameStatistic().TenPinGameAllTimeBestScore, 212);
  EXPECT_EQ(GameManager::Instance().HouseOilMap.Name, "House");
  EXPECT_EQ(GameManager::Instance().OilMaps[8]->Name, "Bear");
}

// A settings file of random bytes: the game starts with defaults for every field the bytes make
// impossible (hook ratings outside 1-10, looks outside the template's tables), logs each of
// them, and the bytes survive beside the next save.
TEST_F(GameManagerTest, SettingsOfRandomBytesStartWithDefaultsAndAreKeptAside) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / PlayerSetting::FileName;
  engine::Random random(13);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::uint8_t> bytes(PlayerSetting::FileSize);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random.Range(0, 256));
    bytes[0] = 5;  // a plausible version, so every field is read
    bytes[1] = bytes[2] = bytes[3] = 0;
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    engine::LogCapture log;
    GameManager& gm = GameManager::Instance();
    const ::PlayerSetting& s = gm.PlayerSetting();
    auto inTable = [](int index, const std::vector<std::string>& table) {
      return index >= 0 && index < static_cast<int>(table.size());
    };
    for (int ball : {0, 1}) {
      EXPECT_TRUE(inTable(s.BallAppearanceIndices[ball], gm.BallMaterials));
      EXPECT_GE(s.BallHookRatings[ball], 1.0f);
      EXPECT_LE(s.BallHookRatings[ball], 10.0f);
    }
    EXPECT_TRUE(inTable(s.PinAppearanceIndex, gm.PinMaterials));
    EXPECT_TRUE(inTable(s.TenPinAlleyAppearanceIndex, gm.TenPinAlleyCurtainWallMaterials));
    EXPECT_TRUE(inTable(s.HundredPinAlleyAppearanceIndex, gm.HundredPinAlleyCurtainWallMaterials));
    EXPECT_TRUE(inTable(s.TenPinAlleyPreferredOilPatternIndex,
                        std::vector<std::string>(gm.OilMaps.size())));
    int badFields = 0;
    for (const auto& line : log.Lines()) badFields += line.Text.find("which the game cannot produce") != std::string::npos;
    EXPECT_EQ(badFields > 0, s.LoadFailed());

    gm.PlayerSetting().Save();
    std::ifstream kept(DamagedCopyPath(path), std::ios::binary);
    const std::vector<std::uint8_t> copy((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    if (badFields > 0) {
      EXPECT_EQ(copy, bytes);
    }
    GameManager::DestroyInstance();
    std::filesystem::remove(DamagedCopyPath(path));
  }
}

// The pinsetter's seed: a new one for every offline scene, and in an online game the same one on
// both devices, each of which holds the two play-order tokens the other way round.
TEST_F(GameManagerTest, RackSpottingSeedsDifferPerSceneAndMatchAcrossAnOnlineGame) {
  GameManager& gm = GameManager::Instance();
  gm.StartTenPinSinglePlayerGame();
  gm.PinSpottingSeed = 42;
  const std::uint32_t first = gm.NextRackSpottingSeed();
  EXPECT_NE(gm.NextRackSpottingSeed(), first);

  gm.StartTenPinOnlineVersusGame();
  gm.SetOnlineVersusPlayOrderToken(0.25f);
  gm.SetOnlineVersusRemotePlayOrderToken(0.75f);
  const std::uint32_t local = gm.NextRackSpottingSeed();
  EXPECT_EQ(gm.NextRackSpottingSeed(), local);  // the tokens alone decide
  gm.SetOnlineVersusPlayOrderToken(0.75f);        // the other device's view
  gm.SetOnlineVersusRemotePlayOrderToken(0.25f);
  EXPECT_EQ(gm.NextRackSpottingSeed(), local);
  gm.SetOnlineVersusRemotePlayOrderToken(0.5f);  // another game
  EXPECT_NE(gm.NextRackSpottingSeed(), local);
}
