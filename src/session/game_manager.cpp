#include "session/game_manager.h"

#include <SDL.h>

#include <algorithm>
#include <bit>

#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/storage.h"
#include "rules/oil_map.h"
#include "rules/pin_spotting_seed.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "records/privacy_settings_data.h"

GameManager* GameManager::instance = nullptr;

namespace {
std::unique_ptr<GameServicesHooks>& ServicesHooks() {
  static std::unique_ptr<GameServicesHooks> hooks;
  return hooks;
}

// The multiplayer service knows the game manager by this fixed network identifier.
constexpr int GameManagerNetworkObjectId = 1;

std::vector<std::string> ReadNameList(const nlohmann::json& config, const char* key) {
  std::vector<std::string> names;
  if (auto it = config.find(key); it != config.end() && it->is_array()) {
    for (const auto& entry : *it) {
      if (entry.is_string()) names.push_back(entry.get<std::string>());
    }
  }
  return names;
}
}  // namespace

GameManager& GameManager::Instance() {
  InitializeInstance();
  return *instance;
}

bool GameManager::HasInstance() { return instance != nullptr; }

void GameManager::InitializeInstance() {
  if (instance != nullptr) return;
  // The object made from the "GameManager" template: the manager itself with the template's
  // scene values, kept across scene loads.
  std::unique_ptr<GameManager> made(new GameManager());
  GameManager& gm = *made;
  gm.SetName("GameManager");
  gm.KeepAcrossSceneLoads = true;
  engine::Engine::Instance().PersistentRoot().AdoptChild(std::move(made));
  gm.OnCreated();
}

void GameManager::DestroyInstance() {
  if (instance == nullptr) return;
  GameManager* gm = instance;
  if (GameObject* parent = gm->Parent()) {
    parent->DetachChild(*gm);  // the returned owner deletes it
  } else {
    delete gm;
  }
}

void GameManager::SetServicesHooks(std::unique_ptr<GameServicesHooks> hooks) {
  ServicesHooks() = std::move(hooks);
}

GameManager::GameManager()
    : engine::GameObject("GameManager"),
      HouseOilMap(GetOilMapTable().HouseOilMap),
      BearOilMap(GetOilMapTable().BearOilMap),
      ChameleonOilMap(GetOilMapTable().ChameleonOilMap),
      CheetahOilMap(GetOilMapTable().CheetahOilMap),
      DragonOilMap(GetOilMapTable().DragonOilMap),
      ScorpionOilMap(GetOilMapTable().ScorpionOilMap),
      SharkOilMap(GetOilMapTable().SharkOilMap),
      ViperOilMap(GetOilMapTable().ViperOilMap),
      WolfOilMap(GetOilMapTable().WolfOilMap),
      OilMaps(GetOilMapTable().OilMaps) {
  LoadTemplateValues();
}

GameManager::~GameManager() {
  if (instance == this) instance = nullptr;
}

void GameManager::LoadTemplateValues() {
  auto bytes = engine::Storage::LoadResource("config/game_manager.json");
  nlohmann::json config = nlohmann::json::object();
  if (bytes) {
    config = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
      engine::LogError("The game manager template config/game_manager.json is not valid JSON; using built-in looks.");
      config = nlohmann::json::object();
    }
  }
  BallMaterials = ReadNameList(config, "BallMaterials");
  PinMaterials = ReadNameList(config, "PinMaterials");
  TenPinAlleyCurtainWallMaterials = ReadNameList(config, "TenPinAlleyCurtainWallMaterials");
  HundredPinAlleyCurtainWallMaterials = ReadNameList(config, "HundredPinAlleyCurtainWallMaterials");
  LaneOilPatternVisualizedMaterials.clear();
  for (const OilMap* map : OilMaps) {
    LaneOilPatternVisualizedMaterials.push_back("OilPattern" + map->Name);
  }
  if (BallMaterials.size() < 4) {
    BallMaterials = {"BallBlue", "BallRed", "BallGreen", "BallPurple"};
  }
  if (PinMaterials.empty()) PinMaterials = {"PinClassic"};
  if (TenPinAlleyCurtainWallMaterials.empty()) TenPinAlleyCurtainWallMaterials = {"CurtainWallClassic"};
  if (HundredPinAlleyCurtainWallMaterials.empty()) HundredPinAlleyCurtainWallMaterials = {"CurtainWallClassic"};
  if (auto it = config.find("OnlineVersusConnectedAudioClip"); it != config.end() && it->is_string()) {
    OnlineVersusConnectedAudioClip = it->get<std::string>();
  }
}

std::uint32_t GameManager::NextRackSpottingSeed() {
  if (gameMode == ::GameMode::OnlineVersus) {
    // Smaller token first, so both devices mix the same pair.
    float low = std::min(OnlineVersusPlayOrderToken(), OnlineVersusRemotePlayOrderToken());
    float high = std::max(OnlineVersusPlayOrderToken(), OnlineVersusRemotePlayOrderToken());
    return MixPinSpottingSeed(std::bit_cast<std::uint32_t>(low), std::bit_cast<std::uint32_t>(high));
  }
  return MixPinSpottingSeed(PinSpottingSeed, rackSpottingScenes++);
}

void GameManager::OnCreated() {
  // 1. The single instance, kept across scene loads (done by InitializeInstance).
  instance = this;
  // 2. The screen stays awake while the game runs.
  SDL_DisableScreenSaver();
  // 3. Sixty frames per second.
  engine::Engine::Instance().GetTime().TargetFrameRate = 60;
  // 4. The shared random generator from the local clock's ticks, low 32 bits.
  engine::Random::Shared().Seed(static_cast<std::uint32_t>(engine::Clock::NowTicks() & 0xFFFFFFFF));
  // The pinsetter's own stream: from the clock too, but not the shared generator's seed.
  PinSpottingSeed = MixPinSpottingSeed(static_cast<std::uint32_t>(engine::Clock::NowTicks() >> 32),
                                       static_cast<std::uint32_t>(engine::Clock::NowTicks() & 0xFFFFFFFF));
  // 5. The session.
  gameType = ::GameType::TenPin;
  gameMode = ::GameMode::SinglePlayer;
  AIDifficulty = ::AIDifficulty::WorldClass;
  IsPaused = false;
  // 6. The records, each loading its own file.
  gameStatistic = std::make_unique<::GameStatistic>();
  // The settings' stored indices are checked against the template's tables as they are read.
  playerSetting = std::make_unique<::PlayerSetting>(
      engine::Storage::DataFolder(),
      AppearanceTableSizes{static_cast<int>(BallMaterials.size()), static_cast<int>(PinMaterials.size()),
                           static_cast<int>(TenPinAlleyCurtainWallMaterials.size()),
                           static_cast<int>(HundredPinAlleyCurtainWallMaterials.size())});
  dailyTournamentStatus = std::make_unique<::DailyTournamentStatus>();
  tenPinGameDailySeriesStatus = std::make_unique<::TenPinGameDailySeriesStatus>();
  hundredPinGameDailySeriesStatus = std::make_unique<::HundredPinGameDailySeriesStatus>();
  privacySettingsData = std::make_unique<::PrivacySettingsData>();
  // 7 and 8. Outside services and the multiplayer registration.
  if (auto& hooks = ServicesHooks()) {
    hooks->StartOutsideServices(*this);
    hooks->RegisterWithMultiplayerService(*this, GameManagerNetworkObjectId);
  }
  // 9. The opponent-connected sound is named by OnlineVersusConnectedAudioClip and played
  // through the audio layer when an opponent connects.
}

void GameManager::OnFrame(float) {
  if (auto& hooks = ServicesHooks()) hooks->OnFrame(*this);
}

void GameManager::ShowMainMenu() { engine::Engine::Instance().LoadScene(SceneNames::MainMenu); }

void GameManager::StartGame(::GameType type, ::GameMode mode, const char* sceneName) {
  if (!pendingContinue || pendingContinue->Type != type || pendingContinue->Mode != mode) pendingContinue.reset();
  gameType = type;
  gameMode = mode;
  engine::Engine::Instance().LoadScene(sceneName);
}

void GameManager::StartTenPinSinglePlayerGame() {
  StartGame(::GameType::TenPin, ::GameMode::SinglePlayer, SceneNames::TenPin);
}
void GameManager::StartTenPinVersusAIGame(::AIDifficulty difficulty) {
  AIDifficulty = difficulty;
  StartGame(::GameType::TenPin, ::GameMode::VersusAI, SceneNames::TenPin);
}
void GameManager::StartTenPinOnlineVersusGame() {
  StartGame(::GameType::TenPin, ::GameMode::OnlineVersus, SceneNames::TenPin);
}
void GameManager::StartTenPinDailyTournamentGame() {
  StartGame(::GameType::TenPin, ::GameMode::DailyTournament, SceneNames::TenPin);
}
void GameManager::StartTenPinDailySeriesGame() {
  StartGame(::GameType::TenPin, ::GameMode::DailySeries, SceneNames::TenPin);
}
void GameManager::StartHundredPinSinglePlayerGame() {
  StartGame(::GameType::HundredPin, ::GameMode::SinglePlayer, SceneNames::HundredPin);
}
void GameManager::StartHundredPinDailySeriesGame() {
  StartGame(::GameType::HundredPin, ::GameMode::DailySeries, SceneNames::HundredPin);
}
void GameManager::StartAngryBowlGame() {
  StartGame(::GameType::AngryBowl, ::GameMode::SinglePlayer, SceneNames::AngryBowl);
}
void GameManager::StartSplitsChallengeGame() {
  StartGame(::GameType::SplitsChallenge, ::GameMode::SinglePlayer, SceneNames::SplitsChallenge);
}
void GameManager::ContinueGame(GameInProgress game) {
  if (!GameInProgress::IsContinued(game.Type, game.Mode)) return;
  AIDifficulty = game.Difficulty;
  const ::GameType type = game.Type;
  const ::GameMode mode = game.Mode;
  pendingContinue = std::move(game);
  StartGame(type, mode, type == ::GameType::HundredPin ? SceneNames::HundredPin : SceneNames::TenPin);
}

std::optional<GameInProgress> GameManager::TakePendingContinue() {
  std::optional<GameInProgress> game = std::move(pendingContinue);
  pendingContinue.reset();
  // Only the game it was started for carries on; any other start leaves it unused.
  if (game && (game->Type != gameType || game->Mode != gameMode)) return std::nullopt;
  return game;
}

void GameManager::StartTenPinAIVersusAIGame(::AIDifficulty difficulty) {
  AIDifficulty = difficulty;
  StartGame(::GameType::TenPin, ::GameMode::AIVersusAI, SceneNames::TenPin);
}
