// A game closed halfway carries on: the window closed (or the process killed) between two balls
// leaves the game in progress saved; the next start's main menu offers it, and Continue lays out
// the same frames, rack and turn, and the computer then bowls the same balls as in a game that
// was never interrupted.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/storage.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/pin.h"
#include "lane/pins_manager.h"
#include "records/game_in_progress.h"
#include "records/player_setting.h"
#include "records/record_file.h"
#include "scoring/players_manager.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

using test_support::GameWindowTest;

namespace {

constexpr std::uint32_t Seed = 7;
// One whole frame each is history enough: the save then holds both players' marks, a rack reset
// and the turn passing back and forth.
constexpr int FramesBeforeClosing = 1;

// What a player sees of a game at one moment: every player's frame marks, whose turn, the pins
// standing, and the balls bowled so far.
struct GameSnapshot {
  std::vector<std::vector<std::vector<int>>> Frames;  // per player, per frame, the pins per ball
  int CurrentPlayer = -1;
  std::vector<int> Standing;
  std::size_t Balls = 0;
};

std::optional<GameInProgress> SavedGame(const std::filesystem::path& folder) {
  std::ifstream file(folder / GameInProgress::FileName, std::ios::binary);
  if (!file) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  return GameInProgress::Decode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "test");
}

}  // namespace

class ContinueGameTest : public GameWindowTest {
protected:
  // Replays off, so the balls come one after another; the program started by the test reads the
  // same settings file.
  void SetUp() override {
    GameWindowTest::SetUp();
    PlayerSetting setting(dataFolder, DefaultsOnly{});
    setting.IsReplayEnabled = false;
    setting.Save();
  }

  GamePlaySceneManager* Controller() { return test_support::ActiveBowlingController(); }

  // The window draws only every few frames: the test steps through whole shots.
  void DrawSparsely() {
    platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());
  }

  void StartVersusComputer() {
    AppOptions options;
    options.Scene = "TenPin";
    options.Mode = GameMode::VersusAI;
    options.Difficulty = AIDifficulty::Amateur;
    options.SceneGiven = true;
    options.Autoplay = true;
    options.Seed = Seed;
    StartGame(options);
    DrawSparsely();
    ASSERT_NE(Controller(), nullptr);
  }

  // The player of this type is about to bowl the first ball of this frame (from 1).
  bool RunUntilStartsFrame(PlayerType type, int frame, float maxSeconds) {
    return RunUntil(
        [&] {
          GamePlaySceneManager* c = Controller();
          if (c == nullptr || c->State() != GamePlaySceneManagerState::ReadyToBowl) return false;
          const auto* player = c->PlayersManager->CurrentPlayer();
          return player != nullptr && player->Type() == type && player->CurrentFrameIndex() + 1 == frame &&
                 player->CurrentShotIndex() == 0;
        },
        maxSeconds);
  }

  GameSnapshot Snapshot() {
    GameSnapshot s;
    GamePlaySceneManager* c = Controller();
    for (const auto& player : c->PlayersManager->Players()) {
      std::vector<std::vector<int>> frames;
      for (const auto& frame : player.Frames()) {
        std::vector<int> balls;
        for (const auto& shot : frame.Shots()) {
          if (shot) balls.push_back(shot->Score);
        }
        frames.push_back(balls);
      }
      s.Frames.push_back(frames);
    }
    s.CurrentPlayer = c->PlayersManager->CurrentPlayerIndex();
    for (int i = 0; i < c->PinsManager->PinCount(); ++i) {
      if (c->PinsManager->Pins()[static_cast<std::size_t>(i)]->IsEnabled() && !c->PinsManager->IsPinFallen(i)) {
        s.Standing.push_back(i);
      }
    }
    s.Balls = c->BallsBowled().size();
    return s;
  }

  // The figures of the next balls bowled from here, as the lane tracked them.
  std::vector<TrackedShot> NextBalls(std::size_t count, float maxSeconds) {
    const std::size_t from = Controller()->TrackedShots().size();
    RunUntil([&] { return Controller()->TrackedShots().size() >= from + count; }, maxSeconds);
    const auto& shots = Controller()->TrackedShots();
    return {shots.begin() + static_cast<std::ptrdiff_t>(std::min(from, shots.size())),
            shots.begin() + static_cast<std::ptrdiff_t>(std::min(from + count, shots.size()))};
  }

  // From the start-up screen to Continue on the main menu.
  void ContinueFromTheMenu() {
    StartGame();
    ASSERT_TRUE(RunUntil([&] {
      engine::Scene* scene = ActiveScene();
      return scene != nullptr && scene->Name() == "MainMenu";
    }, 20));
    ClickText("Not Now", 15);
    const GameInProgress saved = *SavedGame(dataFolder);
    const std::string offer = "Continue your game \xE2\x80\x94 frame " + std::to_string(saved.FrameNumber) + ", " +
                              std::to_string(saved.Score);
    // The built-in bowler takes the player's balls in the continued game too.
    GameManager::Instance().IsAutoplay = true;
    ClickText(offer, 10);
    ASSERT_TRUE(RunUntil([&] { return Controller() != nullptr; }, 10));
    DrawSparsely();
    ASSERT_TRUE(RunUntil([&] { return Controller() != nullptr && Controller()->State() == GamePlaySceneManagerState::ReadyToBowl &&
                                      !GameManager::Instance().IsPaused; }, 20));
  }

  std::unique_ptr<test_support::SparseDrawingPlatform> platform;

  // The computer's releases are the same. The built-in bowler that stands in for the player
  // draws from a stream of its own that a saved game does not carry, so the comparison stops at
  // the first ball that is not the computer's. The pins of a fresh scene meet the same ball in a
  // physics world with another history, which now and then fells one pin more or less; the next
  // ball then aims at another leave, so the comparison stops there too.
  static void ExpectSameComputerBalls(const std::vector<TrackedShot>& a, const std::vector<TrackedShot>& b) {
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a[0].PlayerIndex, 1) << "the computer bowls first after the save";
    for (std::size_t i = 0; i < a.size() && a[i].PlayerIndex == 1; ++i) {
      SCOPED_TRACE("ball " + std::to_string(i + 1) + " after the save");
      EXPECT_EQ(a[i].PlayerIndex, b[i].PlayerIndex);
      EXPECT_NEAR(a[i].Figures.SpeedRelease, b[i].Figures.SpeedRelease, 1e-4);
      EXPECT_NEAR(a[i].Figures.BoardAtArrows, b[i].Figures.BoardAtArrows, 1e-3);
      if (a[i].Fallen != b[i].Fallen) break;
    }
  }
};

TEST_F(ContinueGameTest, AGameClosedBetweenTwoBallsCarriesOnAsIfNeverStopped) {
  // The game played through: the state as the computer starts its next frame, and the balls
  // that follow.
  StartVersusComputer();
  ASSERT_TRUE(RunUntilStartsFrame(PlayerType::AI, FramesBeforeClosing + 1, 300)) << "the first frames were not bowled";
  ASSERT_TRUE(RunFor(0.1f));
  const GameSnapshot before = Snapshot();
  const std::optional<GameInProgress> saved = SavedGame(dataFolder);
  ASSERT_TRUE(saved.has_value()) << "nothing was saved between balls";
  EXPECT_EQ(saved->Balls.size(), before.Balls);
  const std::string savedBytes = [&] {
    std::ifstream f(dataFolder / GameInProgress::FileName, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
  }();
  const std::vector<TrackedShot> uninterrupted = NextBalls(2, 200);
  ASSERT_EQ(uninterrupted.size(), 2u);

  // The same game closed at that moment: the window goes, the save stays as it was then.
  CloseGame();
  platform.reset();
  {
    std::ofstream f(dataFolder / GameInProgress::FileName, std::ios::binary | std::ios::trunc);
    f << savedBytes;
  }

  ContinueFromTheMenu();
  const GameSnapshot after = Snapshot();
  EXPECT_EQ(after.Frames, before.Frames);
  EXPECT_EQ(after.CurrentPlayer, before.CurrentPlayer);
  EXPECT_EQ(after.Standing, before.Standing);
  EXPECT_EQ(GameManager::Instance().AIDifficulty, AIDifficulty::Amateur);
  ExpectSameComputerBalls(NextBalls(2, 200), uninterrupted);
}

TEST_F(ContinueGameTest, AKilledGameCarriesOnFromItsLastSaveAndQuittingRemovesIt) {
  // The real program, killed outright between two balls.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string program = std::string(SIXTYFEET_BINARY_DIR) + "/sixtyfeet";
    const std::string dataDir = dataFolder.string();
    execl(program.c_str(), program.c_str(), "--scene", "TenPin", "--mode", "VersusAI", "--difficulty", "Amateur",
          "--autoplay", "--seed", "7", "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::optional<GameInProgress> saved;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (std::chrono::steady_clock::now() < deadline) {
    saved = SavedGame(dataFolder);
    if (saved && saved->Balls.size() >= 3) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(saved && saved->Balls.size() >= 3) << "the program saved no game in progress";
  saved = SavedGame(dataFolder);  // as the kill left it
  ASSERT_TRUE(saved.has_value()) << "the kill left a damaged save";

  ContinueFromTheMenu();
  EXPECT_EQ(Controller()->BallsBowled(), saved->Balls);
  const auto& players = Controller()->PlayersManager->Players();
  EXPECT_EQ(std::min(players[0].CurrentFrameIndex() + 1, 10), saved->FrameNumber);
  EXPECT_EQ(players[0].GetFramesTotalScore(), saved->Score);

  // Quitting from the pause menu ends the game for good: nothing is offered next time.
  ASSERT_TRUE(RunUntil([&] { return Controller()->AreControlsUsable(); }, 60));
  Controller()->OnPauseButtonClicked();
  Controller()->OnPauseMenuQuitButtonClicked();
  Controller()->OnPauseMenuQuitConfirmationPageQuitButtonClicked();
  EXPECT_FALSE(std::filesystem::exists(dataFolder / GameInProgress::FileName));
}
