#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/storage.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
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
