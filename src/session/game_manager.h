// The one long-lived object of a run: the game session (type, mode, opponent strength, pause),
// the player's records, the oil maps and the shared appearance lists. It survives every scene
// load and is reached from everywhere through GameManager::Instance().
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "rules/oil_map.h"
#include "records/game_in_progress.h"
#include "rules/game_types.h"
#include "session/scene_manager.h"

class GameStatistic;
class PlayerSetting;
class PrivacySettingsData;
class DailyTournamentStatus;
class TenPinGameDailySeriesStatus;
class HundredPinGameDailySeriesStatus;
class OnlineVersusSession;

// Scene names the game manager loads.
namespace SceneNames {
inline constexpr const char* SplashScreen = "SplashScreen";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* TenPin = "TenPin";
inline constexpr const char* HundredPin = "HundredPin";
inline constexpr const char* AngryBowl = "AngryBowl";
inline constexpr const char* SplitsChallenge = "SplitsChallenge";
}  // namespace SceneNames

// The outside services the game manager starts on creation and the multiplayer registration;
// the service layers plug in here so the session knows nothing of how they work.
class GameServicesHooks {
public:
  virtual ~GameServicesHooks() = default;
  virtual void StartOutsideServices(class GameManager& gameManager) = 0;
  virtual void RegisterWithMultiplayerService(class GameManager& gameManager, int networkObjectId) = 0;
  // Once per rendered frame on the main thread: deliver what the services handed back.
  virtual void OnFrame(class GameManager& /*gameManager*/) {}
};

class GameManager : public engine::GameObject {
public:
  // The single instance, created from the "GameManager" template on first use.
  static GameManager& Instance();
  static void InitializeInstance();
  static bool HasInstance();
  // Destroys the instance (tests, and the end of a headless run).
  static void DestroyInstance();
  // Set before the instance is created; the default starts nothing.
  static void SetServicesHooks(std::unique_ptr<GameServicesHooks> hooks);

  ~GameManager() override;
  void OnFrame(float deltaTime) override;

  void ShowMainMenu();
  void StartTenPinSinglePlayerGame();
  void StartTenPinVersusAIGame(AIDifficulty difficulty);
  void StartTenPinOnlineVersusGame();
  void StartTenPinDailyTournamentGame();
  void StartTenPinDailySeriesGame();
  void StartHundredPinSinglePlayerGame();
  void StartHundredPinDailySeriesGame();
  void StartAngryBowlGame();
  void StartSplitsChallengeGame();
  // Carries on a saved game: starts its scene, which takes the game with TakePendingContinue.
  void ContinueGame(GameInProgress game);
  // The saved game the scene being loaded carries on, once; nullopt for a new game.
  std::optional<GameInProgress> TakePendingContinue();
  // Two computer players; no menu offers it, the headless runner and the tests do.
  void StartTenPinAIVersusAIGame(::AIDifficulty difficulty);

  ::GameType GameType() const { return gameType; }
  ::GameMode GameMode() const { return gameMode; }
  ::AIDifficulty AIDifficulty = ::AIDifficulty::WorldClass;
  bool IsPaused = false;

  ::GameStatistic& GameStatistic() { return *gameStatistic; }
  ::PlayerSetting& PlayerSetting() { return *playerSetting; }
  ::DailyTournamentStatus& DailyTournamentStatus() { return *dailyTournamentStatus; }
  ::TenPinGameDailySeriesStatus& TenPinGameDailySeriesStatus() { return *tenPinGameDailySeriesStatus; }
  ::HundredPinGameDailySeriesStatus& HundredPinGameDailySeriesStatus() { return *hundredPinGameDailySeriesStatus; }
  ::PrivacySettingsData& PrivacySettingsData() { return *privacySettingsData; }

  OutsideServicesStartupScreen* SplashScreenSceneManager = nullptr;
  SceneManager* ActiveSceneManager = nullptr;

  // Appearance lists (scene values of the template): names of looks the renderer knows.
  std::vector<std::string> BallMaterials;
  std::vector<std::string> PinMaterials;
  std::vector<std::string> TenPinAlleyCurtainWallMaterials;
  std::vector<std::string> HundredPinAlleyCurtainWallMaterials;
  std::vector<std::string> LaneOilPatternVisualizedMaterials;

  // The oil maps, built with the game manager.
  const OilMap& HouseOilMap;
  const OilMap& BearOilMap;
  const OilMap& ChameleonOilMap;
  const OilMap& CheetahOilMap;
  const OilMap& DragonOilMap;
  const OilMap& ScorpionOilMap;
  const OilMap& SharkOilMap;
  const OilMap& ViperOilMap;
  const OilMap& WolfOilMap;
  const std::array<const OilMap*, OilMapCount>& OilMaps;

  // The remote player of an online game, as the online session learns it. Read by everyone,
  // written only through the operations below (the session's, and tests').
  float OnlineVersusPlayOrderToken() const { return onlineVersusPlayOrderToken; }
  float OnlineVersusRemotePlayOrderToken() const { return onlineVersusRemote.PlayOrderToken; }
  int OnlineVersusRemoteBallAppearanceIndex() const { return onlineVersusRemote.BallAppearanceIndex; }
  int OnlineVersusRemoteBall2AppearanceIndex() const { return onlineVersusRemote.Ball2AppearanceIndex; }
  float OnlineVersusRemoteBallHookRating() const { return onlineVersusRemote.BallHookRating; }
  float OnlineVersusRemoteBall2HookRating() const { return onlineVersusRemote.Ball2HookRating; }
  const std::string& OnlineVersusRemotePlayerName() const { return onlineVersusRemotePlayerName; }
  int OnlineVersusRemotePlayerWinCount() const { return onlineVersusRemote.WinCount; }
  int OnlineVersusRemotePlayerPreferredOilPatternIndex() const { return onlineVersusRemote.PreferredOilPatternIndex; }
  bool IsOnlineVersusRemotePlayerConnected() const { return isOnlineVersusRemotePlayerConnected; }
  bool IsOnlineVersusMatchPublic() const { return isOnlineVersusMatchPublic; }

  // What the other device sends at the start of a game.
  struct OnlineVersusRemoteGameStart {
    float PlayOrderToken = 0;
    int BallAppearanceIndex = 0;
    int Ball2AppearanceIndex = 0;
    float BallHookRating = 0;
    float Ball2HookRating = 0;
    int WinCount = 0;
    int PreferredOilPatternIndex = 0;
  };
  void SetOnlineVersusRemoteGameStart(const OnlineVersusRemoteGameStart& start) { onlineVersusRemote = start; }
  void SetOnlineVersusPlayOrderToken(float token) { onlineVersusPlayOrderToken = token; }
  void SetOnlineVersusRemotePlayOrderToken(float token) { onlineVersusRemote.PlayOrderToken = token; }
  void SetOnlineVersusRemotePlayerName(std::string name) { onlineVersusRemotePlayerName = std::move(name); }
  void SetIsOnlineVersusRemotePlayerConnected(bool isConnected) { isOnlineVersusRemotePlayerConnected = isConnected; }
  void SetIsOnlineVersusMatchPublic(bool isPublic) { isOnlineVersusMatchPublic = isPublic; }
  std::string OnlineVersusConnectedAudioClip;  // template of the opponent-connected sound
  // The connection and matchmaking; null when the build's services offer no room service.
  ::OnlineVersusSession* OnlineVersus = nullptr;

  // The pinsetter's small misses come from a stream of their own, so they never move the shared
  // random generator's draws. Set from the clock at creation; a headless run sets it from its
  // --seed so the same seed spots the same racks.
  std::uint32_t PinSpottingSeed = 0;
  // The seed of the next bowling scene's pinsetter. In an online game both devices get the same
  // one (made from the two play-order tokens, which both know), so they spot their racks alike;
  // otherwise each scene takes the next seed after PinSpottingSeed.
  std::uint32_t NextRackSpottingSeed();

  // Headless runs with --autoplay: the built-in bowler plays the human's turns.
  bool IsAutoplay = false;
  // A test of the shot clock: from this frame (from 1) on the built-in bowler bowls no more,
  // until the local shot clock has run out.
  int AutoplayStopsFromFrame = 0;
  // Games alone or against the computer are saved between balls to be continued (not headless).
  bool IsGameInProgressSaved = true;
  // Headless runs with --shots: the summary carries the tracked figures of every ball.
  bool IsShotsReported = false;

  // Told when a bowling game has ended, with the game's summary (the headless runner prints it).
  std::function<void(const std::string& summaryJson)> OnGameSummary;

private:
  std::uint32_t rackSpottingScenes = 0;  // scenes spotted since PinSpottingSeed was set
  GameManager();
  void OnCreated();
  void LoadTemplateValues();
  void StartGame(::GameType type, ::GameMode mode, const char* sceneName);

  std::optional<GameInProgress> pendingContinue;
  float onlineVersusPlayOrderToken = 0;
  OnlineVersusRemoteGameStart onlineVersusRemote;
  std::string onlineVersusRemotePlayerName;
  bool isOnlineVersusRemotePlayerConnected = false;
  bool isOnlineVersusMatchPublic = false;
  ::GameType gameType = ::GameType::TenPin;
  ::GameMode gameMode = ::GameMode::SinglePlayer;
  std::unique_ptr<::GameStatistic> gameStatistic;
  std::unique_ptr<::PlayerSetting> playerSetting;
  std::unique_ptr<::DailyTournamentStatus> dailyTournamentStatus;
  std::unique_ptr<::TenPinGameDailySeriesStatus> tenPinGameDailySeriesStatus;
  std::unique_ptr<::HundredPinGameDailySeriesStatus> hundredPinGameDailySeriesStatus;
  std::unique_ptr<::PrivacySettingsData> privacySettingsData;

  static GameManager* instance;
};
