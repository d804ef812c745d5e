#include "gameplay/game_play_scene_manager.h"
#include "gameplay/online_versus_play.h"

#include <algorithm>
#include <cstdio>

#include "control/bowl_camera.h"
#include "control/replay_camera.h"
#include "control/replay_manager.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "engine/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/widget.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/toggle.h"
#include "gameplay/ai_turn.h"
#include "gameplay/aim_guide.h"
#include "gameplay/path_preview.h"
#include "looks/hud_widgets.h"
#include "session/oil_pattern_look.h"
#include "gameplay/shot_tracking_card.h"
#include "lane/ball.h"
#include "lane/oil_friction.h"
#include "lane/oil_map_choice.h"
#include "lane/pins_manager.h"
#include "lane/sweep.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/bowler_setting.h"
#include "records/player_setting.h"
#include "scoring/players_manager.h"
#include "scoring/scoreboard.h"
#include "session/game_manager.h"

namespace {

// The online shot clock: the count shows from this many seconds, and the turn is lost at the end.
constexpr int ShotClockShownFromSeconds = 15;
constexpr int ShotClockSeconds = 30;
// The remote bowler's device runs its own clock for its turn, from its own set-up, which on a
// slow link starts later than here (this device's last result reached it late), and its release
// reaches this device late too: while the bowler is still in the room its clock decides (it
// leaves when it runs out, and the leave is reported). This device lets its clock for a remote
// turn run out only once the bowler is gone, or after as long again.
constexpr int RemoteTurnShotClockGraceSeconds = 30;
// The ball-bowled time-out: 100 waits of 0.1 s.
constexpr int BallBowledWaitCount = 100;
constexpr float BallBowledWaitSeconds = 0.1f;

const char* DifficultyLabel(AIDifficulty difficulty) {
  switch (difficulty) {
    case AIDifficulty::Amateur: return "AI - Amateur";
    case AIDifficulty::Professional: return "AI - Professional";
    case AIDifficulty::WorldClass: return "AI - World Class";
  }
  return "";
}

}  // namespace

GamePlaySceneManager::GamePlaySceneManager(engine::Scheduler& sequences_, std::string name)
    : engine::GameObject(std::move(name)), sequences(&sequences_) {}

GamePlaySceneManager::~GamePlaySceneManager() {
  if (GameManager::HasInstance() && GameManager::Instance().ActiveSceneManager == this) {
    GameManager::Instance().ActiveSceneManager = nullptr;
  }
}

void GamePlaySceneManager::Run(engine::Sequence sequence) { sequences->Start(std::move(sequence)); }

GameMode GamePlaySceneManager::Mode() const { return GameManager::Instance().GameMode(); }

PlayerType GamePlaySceneManager::CurrentPlayerType() const {
  const PlayersManager::Player* player = PlayersManager != nullptr ? PlayersManager->CurrentPlayer() : nullptr;
  return player != nullptr ? player->Type() : PlayerType::Human;
}

// ---- set-up ----

void GamePlaySceneManager::OnCreated() {
  // 1. The game manager, and this controller as the scene it routes to.
  GameManager::InitializeInstance();
  GameManager& gm = GameManager::Instance();
  gm.ActiveSceneManager = this;
  // Each scored ball shows on the scoreboards at once.
  Match->BallScored = [this](const std::vector<int>&) { UpdateScoreboards(); };
  continuing = gm.TakePendingContinue();
  isPlayerLeftHanded = BowlerSetting::Load(engine::Storage::DataFolder()).IsLeftHanded;
  if (BowlCamera != nullptr) BowlCamera->SetLeftHanded(isPlayerLeftHanded);
  shotTrackingSetting = ShotTrackingSetting::Load(engine::Storage::DataFolder());
  PlayerSetting& setting = gm.PlayerSetting();
  const GameMode mode = Mode();
  const bool isComputerOpponent =
      mode == GameMode::VersusAI || mode == GameMode::AIVersusAI || mode == GameMode::DailyTournament;

  // 2 and 3. The balls' looks.
  PlayerBallMaterials = PlayerBallMaterialsFor(gm.BallMaterials, setting.BallAppearanceIndices);
  for (std::size_t i = 0; i < OpponentBallMaterials.size(); ++i) {
    if (i + 2 < gm.BallMaterials.size()) OpponentBallMaterials[i] = gm.BallMaterials[i + 2];
  }
  if (isComputerOpponent) {
    OpponentBallMaterials = ChooseDistinctBallMaterials(
        gm.BallMaterials, {PlayerBallMaterials[0], PlayerBallMaterials[1]}, OpponentBallMaterials,
        engine::Random::Shared());
  } else if (mode == GameMode::OnlineVersus) {
    const int indices[2] = {gm.OnlineVersusRemoteBallAppearanceIndex(), gm.OnlineVersusRemoteBall2AppearanceIndex()};
    for (std::size_t i = 0; i < 2; ++i) {
      if (indices[i] >= 0 && indices[i] < static_cast<int>(gm.BallMaterials.size())) {
        OpponentBallMaterials[i] = gm.BallMaterials[static_cast<std::size_t>(indices[i])];
      }
    }
  }

  // A continued game keeps the computer's balls it had.
  if (continuing && isComputerOpponent) {
    for (std::size_t i = 0; i < OpponentBallMaterials.size(); ++i) {
      const std::string& saved = continuing->OpponentBallMaterials[i];
      if (std::find(gm.BallMaterials.begin(), gm.BallMaterials.end(), saved) != gm.BallMaterials.end()) {
        OpponentBallMaterials[i] = saved;
      }
    }
  }

  hud::LabelChangeBallButtons(ChangeBallButtons, PlayerBallMaterials);

  // 4. Hook ratings.
  PlayerBallHookRatings = &setting.BallHookRatings;
  if (isComputerOpponent) {
    const float rating = AIManager != nullptr ? AIManager->BallHookRating() : AITurn::DefaultBallHookRating;
    OpponentBallHookRatings = {rating, rating};
  } else if (mode == GameMode::OnlineVersus) {
    OpponentBallHookRatings = {gm.OnlineVersusRemoteBallHookRating(), gm.OnlineVersusRemoteBall2HookRating()};
  } else {
    OpponentBallHookRatings = {8, 1};
  }

  // 5. Texts.
  const bool isDailySeries = mode == GameMode::DailySeries;
  ShowObject(DailySeriesGameNameText, isDailySeries);
  ShowObject(DailySeriesScoreTitleText, isDailySeries);
  ShowObject(DailySeriesScoreValueText, isDailySeries);
  if (DailySeriesGameNameText != nullptr) DailySeriesGameNameText->Text.clear();
  SetUpOpponentName();
  const bool isOnline = mode == GameMode::OnlineVersus;
  for (engine::TextWidget* text : {OpponentStatusText, OnlineVersusGameStatusText}) {
    if (text == nullptr) continue;
    text->SetActive(isOnline);
    if (isOnline) text->Text.clear();
  }

  // 6. Buttons that some modes do not offer.
  if (isOnline) {
    if (PauseMenuRestartButton != nullptr) PauseMenuRestartButton->Interactable = false;
    if (GameEndPlayAgainButton != nullptr) GameEndPlayAgainButton->Interactable = false;
  } else if (mode == GameMode::DailyTournament || isDailySeries) {
    if (PauseMenuRestartButton != nullptr) PauseMenuRestartButton->Interactable = false;
  }

  // 7. The curtain wall of this alley.
  const bool isHundredPin = SceneGameType() == GameType::HundredPin;
  const std::vector<std::string>& walls =
      isHundredPin ? gm.HundredPinAlleyCurtainWallMaterials : gm.TenPinAlleyCurtainWallMaterials;
  const int wallIndex = isHundredPin ? setting.HundredPinAlleyAppearanceIndex : setting.TenPinAlleyAppearanceIndex;
  if (CurtainWallRenderer != nullptr && wallIndex >= 0 && wallIndex < static_cast<int>(walls.size())) {
    CurtainWallRenderer->Material = walls[static_cast<std::size_t>(wallIndex)];
  }

  // 8. Online queues.
  ClearOnlineVersusQueues();

  // 9. The daily events' notes.
  const bool isTournament = mode == GameMode::DailyTournament;
  ShowObject(GameEndDailyTournamentPromptText, isTournament);
  ShowObject(PauseMenuDailyTournamentPromptText, isTournament);
  ShowObject(GameEndDailySeriesPromptText, isDailySeries);
  ShowObject(PauseMenuDailySeriesPromptText, isDailySeries);

  // 10. The oil pattern.
  SetUpOilPattern();

  // 11.
  state = GamePlaySceneManagerState::ReadyToBowl;
}

void GamePlaySceneManager::SetUpOpponentName() {
  if (OpponentNameText == nullptr) return;
  GameManager& gm = GameManager::Instance();
  switch (Mode()) {
    case GameMode::OnlineVersus:
      OpponentNameText->SetActive(true);
      OpponentNameText->Text = gm.OnlineVersusRemotePlayerName();
      if (gm.IsOnlineVersusMatchPublic()) {
        OpponentNameText->Text += " (" + match::WinCountText(gm.OnlineVersusRemotePlayerWinCount()) + ")";
      }
      break;
    case GameMode::VersusAI:
      OpponentNameText->SetActive(true);
      OpponentNameText->Text = DifficultyLabel(gm.AIDifficulty);
      break;
    case GameMode::DailyTournament:
      OpponentNameText->SetActive(true);
      OpponentNameText->Text.clear();  // the start sequence names the round
      break;
    default:
      OpponentNameText->SetActive(false);
      break;
  }
}

void GamePlaySceneManager::SetUpScoreboardNames() {
  if (PlayersManager == nullptr) return;
  GameManager& gm = GameManager::Instance();
  const auto& players = PlayersManager->Players();
  for (std::size_t i = 0; i < ScoreboardNameTexts.size() && i < players.size(); ++i) {
    if (ScoreboardNameTexts[i] == nullptr) continue;
    switch (players[i].Type()) {
      case PlayerType::Human: ScoreboardNameTexts[i]->Text = "You"; break;
      case PlayerType::AI: ScoreboardNameTexts[i]->Text = DifficultyLabel(gm.AIDifficulty); break;
      case PlayerType::Remote: ScoreboardNameTexts[i]->Text = gm.OnlineVersusRemotePlayerName(); break;
    }
  }
  PutOpponentNameOnTheOpponentsBoard();
}

// Where the game names its opponent (the computer's strength, the remote player with the wins,
// the tournament's round), that line names the opponent's board: it takes the place and look of
// the board's own name, which would otherwise say the same thing a second time.
void GamePlaySceneManager::PutOpponentNameOnTheOpponentsBoard() {
  if (OpponentNameText == nullptr || !OpponentNameText->IsActiveSelf() || PlayersManager == nullptr) return;
  const auto& players = PlayersManager->Players();
  for (std::size_t i = 0; i < ScoreboardNameTexts.size() && i < players.size(); ++i) {
    engine::TextWidget* boardName = ScoreboardNameTexts[i];
    if (boardName == nullptr || boardName->Parent() == nullptr || players[i].Type() == PlayerType::Human) continue;
    engine::GameObject* board = boardName->Parent();
    if (OpponentNameText->Parent() != board && OpponentNameText->Parent() != nullptr) {
      board->AdoptChild(OpponentNameText->Parent()->DetachChild(*OpponentNameText));
    }
    OpponentNameText->AnchorMin = boardName->AnchorMin;
    OpponentNameText->AnchorMax = boardName->AnchorMax;
    OpponentNameText->Pivot = boardName->Pivot;
    OpponentNameText->AnchoredPosition = boardName->AnchoredPosition;
    OpponentNameText->SizeDelta = boardName->SizeDelta;
    OpponentNameText->FontName = boardName->FontName;
    OpponentNameText->FontSize = boardName->FontSize;
    OpponentNameText->Color = boardName->Color;
    OpponentNameText->Alignment = boardName->Alignment;
    boardName->SetActive(false);
    return;
  }
}

void GamePlaySceneManager::SetUpOilPattern() {
  GameManager& gm = GameManager::Instance();
  const PlayerSetting& setting = gm.PlayerSetting();
  OilMapChoiceInputs choice;
  choice.Type = SceneGameType();
  choice.Mode = Mode();
  // A continued game keeps its pattern, whatever the settings say now.
  choice.PreferredOilPatternIndex = continuing ? continuing->OilPatternIndex : setting.TenPinAlleyPreferredOilPatternIndex;
  choice.RemotePlayerPreferredOilPatternIndex = gm.OnlineVersusRemotePlayerPreferredOilPatternIndex();
  choice.PlayOrderToken = gm.OnlineVersusPlayOrderToken();
  choice.RemotePlayOrderToken = gm.OnlineVersusRemotePlayOrderToken();
  choice.DailyTournamentOilPatternIndex = gm.DailyTournamentStatus().OilPatternIndex();
  choice.TenPinDailySeriesOilPatternIndex = gm.TenPinGameDailySeriesStatus().OilPatternIndex();
  oilPatternIndex = ChooseOilMapIndex(choice);
  if (Ball != nullptr) {
    Ball->OilMapChoice = choice;
    Ball->ChooseOilMap();
  }
  // The caption and the painted lane belong to the ten-pin alley.
  if (SceneGameType() != GameType::TenPin) return;
  ShowOilPatternLook(OilPatternText, LaneRenderer, oilPatternIndex, setting.IsVisualizeTenPinAlleyOilPattern);
}

void GamePlaySceneManager::OnFirstActivated() {
  // 1. One scoreboard per player, no arrow yet.
  const std::size_t playerCount = PlayersManager != nullptr ? PlayersManager->Players().size() : 0;
  for (std::size_t i = 0; i < Scoreboards.size(); ++i) ShowObject(Scoreboards[i], i < playerCount);
  for (engine::GameObject* arrow : ScoreboardPlayerArrows) ShowObject(arrow, false);
  SetUpScoreboardNames();

  // 2. The replay switch shows the setting; set by code, so it must not save the settings.
  isInitializingReplayToggle = true;
  if (ReplayToggle != nullptr) {
    const bool isOnline = Mode() == GameMode::OnlineVersus;
    ReplayToggle->Interactable = !isOnline;
    // Without notice, which also sets the check mark when the switch already holds the value.
    ReplayToggle->SetIsOnWithoutNotify(GameManager::Instance().PlayerSetting().IsReplayEnabled && !isOnline);
  }
  isInitializingReplayToggle = false;

  // 3.
  Run(StartSequence());
}

// ---- looks and cameras ----

void GamePlaySceneManager::ShowPlayerBall(int ballIndex) {
  const auto i = static_cast<std::size_t>(ballIndex);
  if (i >= PlayerBallMaterials.size()) return;
  if (BallRenderer != nullptr) BallRenderer->Material = PlayerBallMaterials[i];
  if (Ball != nullptr && PlayerBallHookRatings != nullptr) Ball->Friction = GetBallFriction((*PlayerBallHookRatings)[i]);
  if (PlayerBallHookRatings != nullptr) shownPlayerBallHookRating = (*PlayerBallHookRatings)[i];
}

void GamePlaySceneManager::ShowOpponentBall(int ballIndex) {
  const auto i = static_cast<std::size_t>(ballIndex);
  if (i >= OpponentBallMaterials.size()) return;
  if (BallRenderer != nullptr) BallRenderer->Material = OpponentBallMaterials[i];
  if (Ball != nullptr) Ball->Friction = GetBallFriction(OpponentBallHookRatings[i]);
}

void GamePlaySceneManager::ShowCurrentPlayerArrow() {
  const int current = PlayersManager != nullptr ? PlayersManager->CurrentPlayerIndex() : -1;
  for (std::size_t i = 0; i < ScoreboardPlayerArrows.size(); ++i) {
    ShowObject(ScoreboardPlayerArrows[i], static_cast<int>(i) == current);
  }
}

void GamePlaySceneManager::ShowBowlCamera() {
  ShowObject(BowlCamera, true);
  ShowObject(ReplayCamera, false);
  PlaceShotBanners(false);
}

void GamePlaySceneManager::ShowReplayCamera() {
  ShowObject(BowlCamera, false);
  ShowObject(ReplayCamera, true);
  PlaceShotBanners(true);
}

// The replay camera looks at the pins from the middle of the screen, where the banners stand in
// the bowl view: during a replay they move down by the same step, over the lane before the pins.
void GamePlaySceneManager::PlaceShotBanners(bool isReplay) {
  if (shotBannerHomes.empty()) {
    std::vector<engine::GameObject*> banners{StrikeEffect, SpareEffect, SplitEffect};
    banners.insert(banners.end(), ConsecutiveStrikeEffects.begin(), ConsecutiveStrikeEffects.end());
    for (engine::GameObject* banner : banners) {
      if (auto* widget = dynamic_cast<engine::Widget*>(banner)) shotBannerHomes.emplace_back(widget, widget->AnchorMin.y);
    }
  }
  for (auto& [widget, homeShare] : shotBannerHomes) {
    const float share = isReplay ? homeShare + ReplayShotBannerDrop : homeShare;
    widget->AnchorMin.y = widget->AnchorMax.y = widget->Pivot.y = share;
  }
}

void GamePlaySceneManager::HideShotEffects() {
  ShowObject(StrikeEffect, false);
  for (engine::GameObject* effect : ConsecutiveStrikeEffects) ShowObject(effect, false);
  ShowObject(SpareEffect, false);
  ShowObject(SplitEffect, false);
  ShowObject(ShotTrackingCard, false);
}

void GamePlaySceneManager::UpdateScoreboards() {
  const auto& players = PlayersManager->Players();
  for (std::size_t i = 0; i < players.size() && i < Scoreboards.size(); ++i) {
    if (Scoreboards[i] != nullptr) Scoreboards[i]->UpdateTexts(players[i]);
  }
}

// ---- online play ----

void GamePlaySceneManager::ClearOnlineVersusQueues() {
  if (OnlineVersus != nullptr) OnlineVersus->ClearQueues();
}

void GamePlaySceneManager::DisconnectOnlineVersus() {
  if (OnlineVersus != nullptr) {
    OnlineVersus->DisconnectOnlineVersusMasterServer();
  } else {
    engine::LogInfo("Online play is not part of this game; the remote player is marked disconnected.");
  }
  GameManager::Instance().SetIsOnlineVersusRemotePlayerConnected(false);
}

void GamePlaySceneManager::SetOnlineStatusText(engine::TextWidget* text, const std::string& value) {
  if (text == nullptr || text->Text == value) return;
  text->Text = value;
  // The log shows what the player saw, also in headless games.
  engine::LogInfo(std::string(text == OpponentStatusText ? "Opponent status: " : "Game status: ") + value);
}

bool GamePlaySceneManager::IsOnlineVersus() const { return Mode() == GameMode::OnlineVersus; }

void GamePlaySceneManager::SendOnlineVersusBowlNotifyMessage(const BowlAttribute& attribute) {
  if (OnlineVersus != nullptr) OnlineVersus->SendBowlNotify(attribute);
}

// ---- the turn flow ----

engine::Sequence GamePlaySceneManager::StartSequence() {
  GameManager& gm = GameManager::Instance();
  trackedShots.clear();
  Match->StartGame();
  gm.IsPaused = true;
  if (CurrentPlayerType() != PlayerType::Human) {
    ShowOpponentBall(0);
  } else {
    ShowOnlyChangeBallButton(0);
    ShowPlayerBall(0);
  }
  ShowCurrentPlayerArrow();
  isSplit = false;
  ClearOnlineVersusQueues();
  isOnlineVersusGameResultCounts = true;
  if (OnlineVersus != nullptr) OnlineVersus->OnGameStarted();

  const GameMode mode = Mode();
  DailySeriesStatus& series = SceneGameType() == GameType::HundredPin
                                  ? static_cast<DailySeriesStatus&>(gm.HundredPinGameDailySeriesStatus())
                                  : static_cast<DailySeriesStatus&>(gm.TenPinGameDailySeriesStatus());
  DailyTournamentStatus& tournament = gm.DailyTournamentStatus();
  if (mode == GameMode::DailySeries) {
    if (DailySeriesGameNameText != nullptr) {
      DailySeriesGameNameText->Text = "Daily Series - Game " + std::to_string(series.GameIndex + 1);
    }
    ShowSeriesScoreSoFar(series);
  } else if (mode == GameMode::DailyTournament) {
    if (OpponentNameText != nullptr) OpponentNameText->Text = "Daily Tournament - " + tournament.RoundName();
    switch (tournament.RoundIndex) {
      case 0:
      case 1: gm.AIDifficulty = AIDifficulty::Amateur; break;
      case 2:
      case 3: gm.AIDifficulty = AIDifficulty::Professional; break;
      case 4: gm.AIDifficulty = AIDifficulty::WorldClass; break;
      default: break;
    }
  }

  state = GamePlaySceneManagerState::ReadyToBowl;
  ShowObject(BlackOverlay, true);
  if (BlackOverlayAnimator != nullptr) BlackOverlayAnimator->SetTrigger("FadeOut");
  co_await engine::WaitSeconds{0.5f};

  ShowObject(BlackOverlay, false);
  ShowObject(StartEffect, true);
  co_await engine::WaitSeconds{1.5f};

  ShowObject(StartEffect, false);
  // A match still marked in progress when the menu next opens was abandoned.
  if (mode == GameMode::DailySeries) {
    series.IsMatchInProgress = true;
    series.Save();
  } else if (mode == GameMode::DailyTournament) {
    tournament.IsMatchInProgress = true;
    tournament.Save();
  }
  std::vector<int> lastFallen;
  if (continuing) {
    lastFallen = CarryOnSavedGame(*continuing);
    continuing.reset();
  }
  SetupForBowl(lastFallen);
  gm.IsPaused = false;
}

// The series as it stands before this game: 0 before the first, so the line never ends on
// nothing.
void GamePlaySceneManager::ShowSeriesScoreSoFar(const DailySeriesStatus& series) {
  const int played = std::clamp(series.GameIndex, 0, static_cast<int>(series.GameScores.size()));
  long long total = 0;
  for (int i = 0; i < played; ++i) total += series.GameScores[static_cast<std::size_t>(i)];
  if (DailySeriesScoreTitleText != nullptr) {
    DailySeriesScoreTitleText->Text =
        played == 0 ? "Series Score:" : "Series Score (after Game " + std::to_string(played) + "):";
  }
  if (DailySeriesScoreValueText != nullptr) DailySeriesScoreValueText->Text = std::to_string(total);
}

void GamePlaySceneManager::SetupForBowl(const std::vector<int>& fallenPinIndices) {
  HideShotEffects();
  if (PlayersManager == nullptr || PlayersManager->IsGameEnded()) {
    RemoveGameInProgress();
    state = GamePlaySceneManagerState::GameEnded;
    Run(GameEndSequence());
    return;
  }
  SaveGameInProgress();
  const PlayersManager::Player* player = PlayersManager->CurrentPlayer();
  if (player != nullptr && player->CurrentShotType() == ShotType::SpareShot) {
    SetUpForSpare(fallenPinIndices);
  } else {
    SetUpForStrike();
  }
  ShowBowlCamera();
  ShowCurrentPlayerArrow();
  // The rack was just set in place at once; the bar goes up with it, so it never hangs in front
  // of the pins while the next bowler aims (its swing up took most of a second).
  if (Sweep != nullptr) Sweep->SnapTo(SweepMode::Lifted);

  // The turn is ReadyToBowl before its bowler starts, so a release can never come too early.
  ++turnSerial;
  state = GamePlaySceneManagerState::ReadyToBowl;
  switch (CurrentPlayerType()) {
    case PlayerType::AI:
      ShowOpponentBall(0);
      if (AIManager != nullptr) {
        Run(AIManager->BowlWithAISequence(*this));
      } else {
        Run(EndTurnWithoutBallSequence("The game has no computer opponent; its turn ends without a ball."));
      }
      break;
    case PlayerType::Remote:
      ShowOpponentBall(0);
      Run(BowlWithRemoteBowlAttributeSequence());
      break;
    case PlayerType::Human:
      ShowOnlyChangeBallButton(0);
      ShowPlayerBall(0);
      break;
  }
  Run(ReadyToBowlSequence());
}

engine::Sequence GamePlaySceneManager::BowlWithRemoteBowlAttributeSequence() {
  if (OnlineVersus != nullptr) {
    co_await OnlineVersus->BowlWithRemoteBowlAttributeSequence(*this);
    co_return;
  }
  engine::LogInfo("The remote player's turn has no online play behind it; the computer bowls it.");
  if (AIManager != nullptr) {
    co_await AIManager->BowlWithAISequence(*this);
  } else {
    co_await EndTurnWithoutBallSequence("There is no computer opponent either; the remote turn ends without a ball.");
  }
}

engine::Sequence GamePlaySceneManager::EndTurnWithoutBallSequence(const char* why) {
  const int serial = turnSerial;
  co_await engine::NextFrame{};
  if (state != GamePlaySceneManagerState::ReadyToBowl || serial != turnSerial) co_return;
  engine::LogInfo(why);
  // The ball is let go where it waits, with no speed: the shot reads the rack as it stands.
  if (BowlCamera != nullptr) {
    BowlCamera->Bowl(BowlCamera->BallBowlPosition, BowlCamera->AimRotation(), {}, {});
  } else {
    OnBallBowled();
  }
  OnBallSensored();
}

engine::Sequence GamePlaySceneManager::ReadyToBowlSequence() {
  GameManager& gm = GameManager::Instance();
  if (Mode() != GameMode::OnlineVersus || !gm.IsOnlineVersusRemotePlayerConnected()) co_return;
  const int serial = turnSerial;
  auto isThisTurnWaiting = [&] { return state == GamePlaySceneManagerState::ReadyToBowl && serial == turnSerial; };
  int secondsWaited = 0;
  while (isThisTurnWaiting()) {
    co_await engine::WaitSeconds{1};
    if (!isThisTurnWaiting()) break;
    ++secondsWaited;
    if (secondsWaited >= ShotClockShownFromSeconds) {
      SetOnlineStatusText(OpponentStatusText, "Shot Clock: " + std::to_string(std::max(0, ShotClockSeconds - secondsWaited)));
    }
    const bool isRemoteBowlerStillDeciding =
        CurrentPlayerType() == PlayerType::Remote && gm.IsOnlineVersusRemotePlayerConnected() && OnlineVersus != nullptr &&
        OnlineVersus->IsInOnlineVersusRoom() && secondsWaited < ShotClockSeconds + RemoteTurnShotClockGraceSeconds;
    if (secondsWaited >= ShotClockSeconds && !isRemoteBowlerStillDeciding) {
      handOverCause = CurrentPlayerType() == PlayerType::Human ? HandOverCause::OwnShotClock
                                                                : HandOverCause::OpponentShotClock;
      DisconnectOnlineVersus();
      if (CurrentPlayerType() == PlayerType::Human) {
        isOnlineVersusGameResultCounts = false;
        SetOnlineStatusText(OnlineVersusGameStatusText, "Your shot clock expired. Result will not be counted.");
      }
      co_return;
    }
  }
  SetOnlineStatusText(OpponentStatusText, "");
}

void GamePlaySceneManager::OnBallBowled() {
  if (state != GamePlaySceneManagerState::ReadyToBowl) return;
  state = GamePlaySceneManagerState::Bowled;
  isShotRead = false;
  if (Ball != nullptr) {
    // A left-handed player's balls count from the left gutter whatever their spin; otherwise the
    // spin tells the hand, as it does for the computer's and the remote player's balls.
    const bool isLeftHandersBall = CurrentPlayerType() == PlayerType::Human && isPlayerLeftHanded;
    Ball->StartShotTracking(isLeftHandersBall ? std::optional<bool>(true) : std::nullopt);
  }
  if (ShotTrackingCard != nullptr) ShotTrackingCard->NewBall();
  Run(BallBowledSequence());
  if (Mode() != GameMode::OnlineVersus) return;
  const PlayerType bowler = CurrentPlayerType();
  if (OnlineVersus == nullptr) return;
  if (bowler == PlayerType::Human) {
    Run(OnlineVersus->StartSendingCorrections());
  } else if (bowler == PlayerType::Remote) {
    Run(OnlineVersus->StartTakingCorrections());
  }
}

engine::Sequence GamePlaySceneManager::BallBowledSequence() {
  const int serial = turnSerial;
  auto isThisBallRolling = [&] { return state == GamePlaySceneManagerState::Bowled && serial == turnSerial; };
  for (int waits = 0; waits < BallBowledWaitCount && isThisBallRolling(); ++waits) {
    co_await engine::WaitSeconds{BallBowledWaitSeconds};
  }
  // The ball never reached the sensor (it stopped on the lane, or left it): read the pins as
  // they lie.
  if (isThisBallRolling()) OnBallSensored();
}

void GamePlaySceneManager::OnBallSensored() {
  if (state != GamePlaySceneManagerState::Bowled) return;
  state = GamePlaySceneManagerState::BallSensored;
  if (ReplayManager != nullptr) ReplayManager->StartRecording();
  if (OnlineVersus != nullptr) OnlineVersus->IncludePinsInCorrections();
  Run(BallSensoredSequence());
}

// ---- every frame ----

bool GamePlaySceneManager::IsCurrentPlayerHuman() const { return CurrentPlayerType() == PlayerType::Human; }

bool GamePlaySceneManager::IsPaused() const { return GameManager::Instance().IsPaused; }

bool GamePlaySceneManager::AreControlsUsable() const {
  if (!IsCurrentPlayerHuman() || IsPaused()) return false;
  if (BowlCamera == nullptr) return true;
  return !BowlCamera->IsBowled() && BowlCamera->ControlMode() != BowlCameraControlMode::Bowl;
}

void GamePlaySceneManager::OnSwingDropped(SwingDropReason reason) {
  swingHintSecondsLeft = SwingHintSeconds;
  if (SwingHintText != nullptr) SwingHintText->Text = SwingDropMessage(reason);
  engine::LogInfo(std::string("Swing dropped: ") + SwingDropMessage(reason));
  ShowObject(SwingHintText, true);
}

void GamePlaySceneManager::UpdateRollingBallLooks(float deltaTime) {
  const bool isRolling = state == GamePlaySceneManagerState::Bowled ||
                         (state == GamePlaySceneManagerState::BallSensored && !isShotRead);
  // The boards stand over the deck in a landscape window: they step aside while the pins fly
  // and come back with the new mark.
  if (ScoreboardsGroup != nullptr) {
    const float target = isRolling && activeCameraType == ActiveCameraType::Bowl ? 0.0f : 1.0f;
    const float step = ScoreboardFadeSeconds > 0 ? deltaTime / ScoreboardFadeSeconds : 1.0f;
    const float alpha = ScoreboardsGroup->Alpha;
    ScoreboardsGroup->Alpha = alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step);
  }
  // The speed as the ball rolls, held at the pins (where the ball meets them, not where it
  // stops in the pit) until the pins are read.
  const bool isReadoutShown = isRolling && Ball != nullptr && BowlCamera != nullptr && BowlCamera->IsBowled();
  if (SpeedReadoutText != nullptr) {
    const bool isOnLane = PinsManager == nullptr || Ball == nullptr ||
                          Ball->Body().Position().z < PinsManager->Pin1Position().z;
    if (isReadoutShown && isOnLane) {
      char text[32];
      const double speed = SpeedInUnits(Ball->Body().LinearVelocity().Length(), shotTrackingSetting.Units);
      std::snprintf(text, sizeof text, "%.1f %s", speed, SpeedUnitName(shotTrackingSetting.Units));
      SpeedReadoutText->Text = text;
    }
    ShowObject(SpeedReadoutText, isReadoutShown);
  }
}

void GamePlaySceneManager::OnFrame(float deltaTime) {
  ReadBackKey();
  UpdateRollingBallLooks(deltaTime);
  const bool usable = AreControlsUsable();
  OpenKeptPause(usable);
  if (swingHintSecondsLeft > 0) {
    swingHintSecondsLeft -= deltaTime;
    if (swingHintSecondsLeft <= 0 || !usable) {
      swingHintSecondsLeft = 0;
      ShowObject(SwingHintText, false);
    }
  }
  for (engine::GameObject* control :
       {PauseButton, ChangeViewButton, static_cast<engine::GameObject*>(ReplayToggle), ChangeBallButtonsParent}) {
    if (control != nullptr && control->IsActiveSelf() != usable) control->SetActive(usable);
  }
  // The hints mark the bowl view's bands: the pin view has none.
  const bool hinted = usable && activeCameraType == ActiveCameraType::Bowl;
  if (ControlIndicators != nullptr && ControlIndicators->IsActiveSelf() != hinted) ControlIndicators->SetActive(hinted);
  // What is set stays in view through the swing and goes with the release.
  const bool isAiming = IsCurrentPlayerHuman() && !IsPaused() && BowlCamera != nullptr && !BowlCamera->IsBowled() &&
                        activeCameraType == ActiveCameraType::Bowl;
  if (AimGuide != nullptr) {
    if (AimGuide->IsActiveSelf() != isAiming) AimGuide->SetActive(isAiming);
    // The path preview: an aid for practice, not for games against someone else or for the
    // day's records.
    const GameMode mode = Mode();
    const bool isPreviewShown = shotTrackingSetting.IsPathPreviewShown && mode != GameMode::OnlineVersus &&
                                mode != GameMode::DailyTournament && mode != GameMode::DailySeries;
    static const std::vector<engine::Vec3> noPath;
    if (isAiming && isPreviewShown) {
      if (pathPreview == nullptr) pathPreview = std::make_unique<PathPreview>();
      AutoplayShot shot;
      shot.StanceX = BowlCamera->BallBowlPosition.x;
      shot.AimDegrees = BowlCamera->BallBowlRotation.y;
      shot.SpinDegrees = BowlCamera->BallBowlRotation.z;
      // The player's last release speed, or a usual one before the first.
      const float lastSpeed = BowlCamera->RecordedVelocity.Length();
      shot.Speed = lastSpeed >= MinReleaseSpeed ? lastSpeed : 8.0f;
      pathPreview->Update(shot, oilPatternIndex >= 0 ? oilPatternIndex : 0, shownPlayerBallHookRating);
    }
    if (isAiming) {
      AimGuide->Follow(*BowlCamera, shotTrackingSetting.Units, isPreviewShown && pathPreview ? pathPreview->Path() : noPath,
                       isPlayerLeftHanded);
    }
  }
  if (OilPatternText != nullptr) {
    const bool shown = !IsPaused() && (BowlCamera == nullptr || !BowlCamera->IsBowled());
    if (OilPatternText->IsActiveSelf() != shown) OilPatternText->SetActive(shown);
  }

  if (Mode() != GameMode::OnlineVersus) return;
  GameManager& gm = GameManager::Instance();
  const bool isGameOn = PlayersManager != nullptr && !PlayersManager->IsGameEnded();
  if (!gm.IsOnlineVersusRemotePlayerConnected() && isGameOn) {
    SetOnlineStatusText(OpponentStatusText, "Disconnected");
  }
  if (gm.IsOnlineVersusRemotePlayerConnected()) {
    wasRemotePlayerConnected = true;
  } else if (wasRemotePlayerConnected && isGameOn) {
    wasRemotePlayerConnected = false;
    if (handOverCause == HandOverCause::None) handOverCause = HandOverCause::OpponentLeft;
    ShowHandOver();
  }
  // The game-end screen takes the middle; the banner has said its piece by then.
  if (!isGameOn) ShowObject(OnlineVersusHandOverText, false);
  if (state == GamePlaySceneManagerState::ReadyToBowl && CurrentPlayerType() == PlayerType::Remote &&
      OnlineVersus != nullptr && OnlineVersus->Opponent().HasChangeBall()) {
    const int ballIndex = *OnlineVersus->Opponent().TakeChangeBall();
    if (ballIndex >= 0 && ballIndex < static_cast<int>(OpponentBallMaterials.size())) {
      ShowOpponentBall(ballIndex);
    } else {
      engine::LogError("A change-ball message named ball " + std::to_string(ballIndex) + "; it is dropped.");
    }
  }
}

// ---- buttons ----

void GamePlaySceneManager::SetPaused(bool paused) { GameManager::Instance().IsPaused = paused; }

std::string GamePlaySceneManager::HandOverText() const {
  const GameManager& gm = GameManager::Instance();
  const std::string name = gm.OnlineVersusRemotePlayerName().empty() ? "Your opponent" : gm.OnlineVersusRemotePlayerName();
  const std::string frames = "the computer bowls " + name + "'s frames; ";
  const std::string counts = gm.IsOnlineVersusMatchPublic() && isOnlineVersusGameResultCounts ? "this game still counts."
                                                                                             : "this game does not count.";
  switch (handOverCause) {
    case HandOverCause::None: return "";
    case HandOverCause::OpponentLeft: return name + " left \xE2\x80\x94 " + frames + counts;
    case HandOverCause::OpponentShotClock: return name + "'s shot clock ran out \xE2\x80\x94 " + frames + counts;
    case HandOverCause::OwnShotClock: return "Your shot clock ran out \xE2\x80\x94 " + frames + counts;
  }
  return "";
}

void GamePlaySceneManager::ShowHandOver() {
  const std::string text = HandOverText();
  engine::LogInfo("Online hand-over: " + text);
  if (OnlineVersusHandOverText != nullptr) {
    OnlineVersusHandOverText->Text = text;
    OnlineVersusHandOverText->SetActive(true);
  }
  // From now on the opponent's board names who bowls for them.
  if (PlayersManager == nullptr) return;
  const auto& players = PlayersManager->Players();
  for (std::size_t i = 0; i < ScoreboardNameTexts.size() && i < players.size(); ++i) {
    if (players[i].Type() == PlayerType::Remote && ScoreboardNameTexts[i] != nullptr) ScoreboardNameTexts[i]->Text = "Computer";
  }
  if (OpponentNameText != nullptr && OpponentNameText->IsActiveSelf()) OpponentNameText->Text = "Computer";
}

// Asked as the quit page opens, so an online match that stopped counting (a shot clock ran out)
// no longer warns of a loss it cannot bring.
std::string GamePlaySceneManager::QuitWarning() const {
  if (state == GamePlaySceneManagerState::GameEnded) return "";
  const GameManager& gm = GameManager::Instance();
  switch (Mode()) {
    case GameMode::DailyTournament:
      return "Quitting ends today's tournament: you will be eliminated.";
    case GameMode::DailySeries:
      return "Quitting ends today's series: no series score is recorded.";
    case GameMode::OnlineVersus:
      if (gm.IsOnlineVersusMatchPublic() && isOnlineVersusGameResultCounts) {
        return "Quitting forfeits this match: it cannot count as your win.";
      }
      return "";
    default:
      return "";
  }
}

void GamePlaySceneManager::RestartGame() {
  RemoveGameInProgress();
  if (PlayersManager != nullptr) PlayersManager->ResetGame(false);
  for (::Scoreboard* board : Scoreboards) {
    if (board != nullptr) board->ResetTexts();
  }
  SetUpForStrike();
  ShowBowlCamera();
  activeCameraType = ActiveCameraType::Bowl;
  Run(StartSequence());
}

void GamePlaySceneManager::QuitGame() {
  GameManager& gm = GameManager::Instance();
  RemoveGameInProgress();
  switch (Mode()) {
    case GameMode::DailySeries: {
      DailySeriesStatus& series = SceneGameType() == GameType::HundredPin
                                      ? static_cast<DailySeriesStatus&>(gm.HundredPinGameDailySeriesStatus())
                                      : static_cast<DailySeriesStatus&>(gm.TenPinGameDailySeriesStatus());
      series.IsFinished = true;
      series.IsMatchInProgress = false;
      series.Save();
      break;
    }
    case GameMode::DailyTournament:
      gm.DailyTournamentStatus().IsFinished = true;
      gm.DailyTournamentStatus().IsMatchInProgress = false;
      gm.DailyTournamentStatus().Save();
      break;
    case GameMode::OnlineVersus:
      DisconnectOnlineVersus();
      break;
    default:
      break;
  }
  gm.ShowMainMenu();
}

void GamePlaySceneManager::ShowBowlView(bool isBowlView) {
  if (isBowlView) {
    ShowBowlCamera();
    activeCameraType = ActiveCameraType::Bowl;
  } else {
    ShowReplayCamera();
    activeCameraType = ActiveCameraType::Replay;
  }
}

void GamePlaySceneManager::TakeBall(int ballIndex) {
  ShowPlayerBall(ballIndex);
  if (Mode() == GameMode::OnlineVersus && CurrentPlayerType() == PlayerType::Human && OnlineVersus != nullptr) {
    OnlineVersus->SendChangeBall(ballIndex);
  }
}

void GamePlaySceneManager::OnReplayToggleValueChanged() {
  if (isInitializingReplayToggle || ReplayToggle == nullptr) return;
  PlayerSetting& setting = GameManager::Instance().PlayerSetting();
  setting.IsReplayEnabled = ReplayToggle->IsOn();
  setting.Save();
}

void GamePlaySceneManager::OnSkipReplayButtonClicked() { isSkipReplay = true; }
