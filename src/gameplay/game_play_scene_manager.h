// The controller of a bowling scene ("TenPin" or "HundredPin"): sets the scene up for the
// session chosen in the game manager, runs the start sequence and then the turns: hands the ball
// to the human (bowl controls), the computer or the remote player, follows the released ball to
// the ball sensor, resolves the shot (effects, achievements, scoring, replay, pin reset) and ends
// the game with the records update. It also owns the in-game buttons; the pause menu and the
// change of view and of ball are the shared in-play controls.
//
// The fields marked as scene values are set by the scene builder before OnCreated and only read
// here. Optional ones may be null; every use of an absent one is skipped.
#pragma once
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/bowl_camera_host.h"
#include "control/in_play_controls.h"
#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/sequence.h"
#include "match/game_end_records.h"
#include "match/match.h"
#include "gameplay/tracked_shot.h"
#include "looks/ball_looks.h"
#include "records/game_in_progress.h"
#include "records/shot_tracking_setting.h"
#include "rules/game_types.h"
#include "scoring/scoring_types.h"
#include "session/gpgs_ids.h"
#include "session/scene_manager.h"

namespace engine {
class Button;
class CanvasGroup;
class FadeAnimator;
class MeshRenderer;
class RigidBody;
class TextWidget;
class Toggle;
class Widget;
}  // namespace engine
class AITurn;
class AimGuide;
class OnlineVersusPlay;
class PathPreview;
class Ball;
class BowlCamera;
class DailySeriesStatus;
class PinsManager;
class PlayersManager;
class ReplayCamera;
class ReplayManager;
class Scoreboard;
class ShotTrackingCard;
class Sweep;

enum class GamePlaySceneManagerState { ReadyToBowl = 0, Bowled = 1, BallSensored = 2, Replay = 3, GameEnded = 4 };

class GamePlaySceneManager : public engine::GameObject,
                             public SceneManager,
                             public BowlCameraHost,
                             public InPlayControls {
public:
  enum class ActiveCameraType { Bowl = 0, Replay = 1 };

  ~GamePlaySceneManager() override;

  SceneManagerKind Kind() const override { return SceneManagerKind::BowlingGame; }
  // Which alley this controller runs.
  virtual GameType SceneGameType() const = 0;

  // ---- scene values ----
  // The game in progress this scene shows: its players, scores, game end and records.
  match::Match* Match = nullptr;
  ::PinsManager* PinsManager = nullptr;
  ::ReplayManager* ReplayManager = nullptr;
  ::PlayersManager* PlayersManager = nullptr;
  AITurn* AIManager = nullptr;  // optional: absent while the game has no computer opponent
  ::BowlCamera* BowlCamera = nullptr;
  ::ReplayCamera* ReplayCamera = nullptr;
  engine::Button* SkipReplayButton = nullptr;
  engine::MeshRenderer* BallRenderer = nullptr;
  engine::GameObject* BallObject = nullptr;
  engine::GameObject* SignalLight1 = nullptr;
  engine::GameObject* SignalLight2 = nullptr;
  engine::GameObject* GameEndButtons = nullptr;
  // The panel of the game-end screen behind the result, the score and the game's figures; optional.
  engine::GameObject* GameEndSummary = nullptr;
  engine::TextWidget* GameEndScoreText = nullptr;  // optional
  engine::TextWidget* GameEndStatsText = nullptr;  // optional
  engine::Toggle* ReplayToggle = nullptr;
  engine::GameObject* ControlIndicators = nullptr;
  engine::GameObject* ReplayLabel = nullptr;
  engine::GameObject* StartEffect = nullptr;
  engine::GameObject* FinishEffect = nullptr;
  engine::GameObject* StrikeEffect = nullptr;
  std::vector<engine::GameObject*> ConsecutiveStrikeEffects;  // streaks of 2 to 12 strikes
  engine::GameObject* SpareEffect = nullptr;
  engine::GameObject* SplitEffect = nullptr;
  engine::GameObject* WinEffect = nullptr;
  engine::GameObject* LoseEffect = nullptr;
  engine::GameObject* DrawEffect = nullptr;
  engine::GameObject* NewTodaysBestScoreEffect = nullptr;
  engine::GameObject* NewAllTimeBestScoreEffect = nullptr;
  ::Ball* Ball = nullptr;
  ::Sweep* Sweep = nullptr;  // optional
  engine::RigidBody* BallBody = nullptr;
  engine::RigidBody* SweepBody = nullptr;  // optional
  engine::Button* PauseMenuRestartButton = nullptr;
  engine::Button* GameEndPlayAgainButton = nullptr;
  std::vector<::Scoreboard*> Scoreboards;
  std::vector<engine::GameObject*> ScoreboardPlayerArrows;
  std::vector<engine::TextWidget*> ScoreboardNameTexts;  // one per board: whose board it is
  engine::TextWidget* DailySeriesGameNameText = nullptr;   // optional
  engine::TextWidget* DailySeriesScoreTitleText = nullptr;  // optional
  engine::TextWidget* DailySeriesScoreValueText = nullptr;  // optional
  engine::GameObject* NewDailySeriesAllTimeBestScoreEffect = nullptr;
  engine::TextWidget* OpponentNameText = nullptr;            // optional
  engine::TextWidget* OpponentStatusText = nullptr;          // optional
  engine::TextWidget* OnlineVersusGameStatusText = nullptr;  // optional
  engine::TextWidget* OnlineVersusPublicMatchWinCountEffectText = nullptr;
  // Says, once, that the computer bowls the rest of the remote player's frames and whether the
  // game still counts; optional.
  engine::TextWidget* OnlineVersusHandOverText = nullptr;
  engine::GameObject* BlackOverlay = nullptr;
  engine::FadeAnimator* BlackOverlayAnimator = nullptr;
  engine::OneShotAudioSource* OneShotAudioSource = nullptr;
  engine::AudioClip StrikeCheersAudioClip;
  engine::AudioClip SpareClapsAudioClip;
  engine::MeshRenderer* CurtainWallRenderer = nullptr;
  float FirstPinHitTimeLimit = 2;  // seconds
  float PinResetDelay = 3;         // seconds
  engine::GameObject* GameEndDailyTournamentPromptText = nullptr;    // optional
  engine::GameObject* PauseMenuDailyTournamentPromptText = nullptr;  // optional
  engine::GameObject* GameEndDailySeriesPromptText = nullptr;        // optional
  engine::GameObject* PauseMenuDailySeriesPromptText = nullptr;      // optional
  engine::TextWidget* OilPatternText = nullptr;  // optional
  // Says why a swing did not throw; optional.
  engine::TextWidget* SwingHintText = nullptr;
  // The ball's speed as it rolls, in the player's units; optional.
  engine::TextWidget* SpeedReadoutText = nullptr;
  // The stance, aim line and spin meter while the human aims; optional.
  ::AimGuide* AimGuide = nullptr;
  // The scoreboards, faded out from the release until the pins have settled; optional.
  engine::CanvasGroup* ScoreboardsGroup = nullptr;
  float ScoreboardFadeSeconds = 0.25f;
  float SwingHintSeconds = 2.5f;
  // How far down the screen (a share of its height) the strike, spare and split banners move
  // while a replay plays, to keep clear of the pins.
  float ReplayShotBannerDrop = 0.16f;
  engine::MeshRenderer* LaneRenderer = nullptr;  // optional
  engine::GameObject* TitleWonEffect = nullptr;
  engine::GameObject* EliminatedEffect = nullptr;
  ::ShotTrackingCard* ShotTrackingCard = nullptr;  // optional
  // Online play's part of the scene; absent unless the game is online and has an opponent.
  OnlineVersusPlay* OnlineVersus = nullptr;

  // ---- properties set on creation ----
  BallMaterialPair PlayerBallMaterials;
  BallMaterialPair OpponentBallMaterials;
  // The settings' own array: a change of hook rating in the settings applies at once.
  std::array<float, 2>* PlayerBallHookRatings = nullptr;
  std::array<float, 2> OpponentBallHookRatings{8, 1};

  GamePlaySceneManagerState State() const { return state; }
  ActiveCameraType ActiveCamera() const { return activeCameraType; }
  bool IsSplitFrame() const { return isSplit; }
  bool IsOnlineVersusGameResultCounts() const { return isOnlineVersusGameResultCounts; }
  // Every ball of this game as the lane tracked it, in the order bowled.
  const std::vector<TrackedShot>& TrackedShots() const { return trackedShots; }
  // The pins each ball of this game felled, in the order bowled (what a continued game replays).
  const std::vector<std::vector<int>>& BallsBowled() const { return Match->BallsBowled(); }
  // The player bowls left-handed (the bowler setting); the computer and the remote player keep
  // their own hand.
  bool IsPlayerLeftHanded() const { return isPlayerLeftHanded; }
  // The oil pattern of this game (an index into OilMaps; may lie outside it).
  int OilPatternIndex() const { return oilPatternIndex; }

  // ---- life of the scene ----
  // Set-up on creation, once the scene values are in place.
  void OnCreated();
  // Set-up when first activated, once every object of the scene exists; starts StartSequence.
  void OnFirstActivated();

  // ---- the turn flow ----
  engine::Sequence StartSequence();
  void SetupForBowl(const std::vector<int>& fallenPinIndices);
  engine::Sequence ReadyToBowlSequence();
  void OnBallBowled() override;
  engine::Sequence BallBowledSequence();
  void OnBallSensored();
  engine::Sequence BallSensoredSequence();
  engine::Sequence ReplaySequence(std::vector<int> fallenPinIndices);
  void SetUpForStrike();
  void SetUpForSpare(const std::vector<int>& fallenPinIndices);
  void OnSweepBallSensored();
  engine::Sequence SweepBallSensoredSequence();
  engine::Sequence GameEndSequence();
  // The remote player's turn; hands over to online play when there is one.
  engine::Sequence BowlWithRemoteBowlAttributeSequence();

  // ---- buttons ----
  void OnReplayToggleValueChanged();
  void OnSkipReplayButtonClicked();
  void OnGameEndPlayAgainButtonClicked();
  void OnGameEndQuitButtonClicked();

  // The hand-over line for the opponent's frames after they are gone, or empty before that.
  std::string HandOverText() const;

  // What quitting now costs the player (today's event, a counted match), or empty when it
  // costs nothing.
  std::string QuitWarning() const override;

  // The controls are usable: a human's turn, not paused, the ball still held.
  bool AreControlsUsable() const override;

  // BowlCameraHost
  bool IsCurrentPlayerHuman() const override;
  bool IsPaused() const override;
  bool IsOnlineVersus() const override;
  void SendOnlineVersusBowlNotifyMessage(const BowlAttribute& attribute) override;
  void OnSwingDropped(SwingDropReason reason) override;

  // The per-frame work.
  void OnFrame(float deltaTime) override;

protected:
  // Sequences run on the scene's scheduler, which must outlive this controller's routines.
  explicit GamePlaySceneManager(engine::Scheduler& sequences, std::string name);

private:
  // InPlayControls
  void SetPaused(bool paused) override;
  bool IsGameOver() const override { return state == GamePlaySceneManagerState::GameEnded; }
  void RestartGame() override;
  void QuitGame() override;
  bool IsBowlView() const override { return activeCameraType == ActiveCameraType::Bowl; }
  void ShowBowlView(bool isBowlView) override;
  void TakeBall(int ballIndex) override;

  void Run(engine::Sequence sequence);
  GameMode Mode() const;
  PlayerType CurrentPlayerType() const;

  void ShowPlayerBall(int ballIndex);
  void ShowOpponentBall(int ballIndex);
  void ShowCurrentPlayerArrow();
  void UpdateScoreboards();
  void ShowBowlCamera();
  void ShowReplayCamera();
  void PlaceShotBanners(bool isReplay);
  void HideShotEffects();
  void ClearOnlineVersusQueues();
  void DisconnectOnlineVersus();
  // The remote player is gone: the banner says so and the opponent's board names the computer.
  void ShowHandOver();
  // Sets one of the online status texts, with a log line when it changes.
  void SetOnlineStatusText(engine::TextWidget* text, const std::string& value);
  void SetUpOpponentName();
  void SetUpScoreboardNames();
  void PutOpponentNameOnTheOpponentsBoard();
  void SetUpOilPattern();
  void ShowSeriesScoreSoFar(const DailySeriesStatus& series);
  void PlayCrowdSound(const engine::AudioClip& clip, float volume);
  void ShowStrikeOrSpare();
  void ReportGameSummary();
  void RecordTrackedShot(const std::vector<int>& fallenPinIndices);
  // The scoreboards' fade and the speed readout while the ball rolls and the pins fly.
  void UpdateRollingBallLooks(float deltaTime);
  // The tracking card for the ball just rolled; the heading waits for the pins' reading.
  void ShowShotTrackingCard(const TrackedShot& shot, bool isPinsRead);

  // A game alone or against the computer is saved before every ball, so it can carry on after
  // the window closes or the app is ended (game_in_progress_saves.cpp); it is removed when the
  // game ends, restarts or is quit.
  bool IsSavedBetweenBalls() const;
  void SaveGameInProgress();
  void RemoveGameInProgress();
  // Lays the saved game's balls on the fresh scene: frames, turn and random stream as they were.
  // Returns the pins the last ball felled, for the next ball's set-up.
  std::vector<int> CarryOnSavedGame(const GameInProgress& game);

  // The computer's turn without a computer opponent: the turn ends with no ball rolled.
  engine::Sequence EndTurnWithoutBallSequence(const char* why);

  engine::Scheduler* sequences;
  GamePlaySceneManagerState state = GamePlaySceneManagerState::ReadyToBowl;
  ActiveCameraType activeCameraType = ActiveCameraType::Bowl;
  bool isSkipReplay = false;
  bool isSplit = false;
  bool isInitializingReplayToggle = false;
  bool isOnlineVersusGameResultCounts = true;
  // Why the computer took over the remote player's frames.
  enum class HandOverCause { None, OpponentLeft, OpponentShotClock, OwnShotClock };
  HandOverCause handOverCause = HandOverCause::None;
  bool wasRemotePlayerConnected = false;
  int oilPatternIndex = 0;
  bool isPlayerLeftHanded = false;
  float swingHintSecondsLeft = 0;
  bool isShotRead = false;  // this ball's pins have settled and been read
  std::unique_ptr<PathPreview> pathPreview;
  float shownPlayerBallHookRating = 8;  // of the ball the player holds
  std::vector<std::pair<engine::Widget*, float>> shotBannerHomes;  // each banner's own height share
  std::vector<TrackedShot> trackedShots;
  // The saved game this scene carries on, until its start sequence has laid it out.
  std::optional<GameInProgress> continuing;
  ShotTrackingSetting shotTrackingSetting;
  // Counts the turns set up, so a routine left from an earlier turn knows it is stale.
  int turnSerial = 0;
};
