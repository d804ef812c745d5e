// Online versus in the game's window: the player meets an opponent from the main menu in a
// private room, both bowl their first frame, the opponent stops bowling and the shot clock and
// then "Disconnected" show. The opponent is a second game process (headless) on the same room
// server; both run on the real clock. With SIXTYFEET_SCREENSHOT_DIR set, each moment is saved.
#include <chrono>
#include <cstdio>
#include <thread>

#include "gameplay/bowling_scene_fixture.h"
#include "gameplay/game_play_scene_manager.h"
#include "engine/ui/text_widget.h"
#include "online/online_game_support.h"
#include "services/services_config.h"
#include "session/game_manager.h"
#include "support/sparse_drawing_platform.h"
#include "window_menu/menu_window_fixture.h"

namespace {

class OnlineWindowTest : public menu_window_test::MenuWindowTest {
protected:
  void SetUp() override {
    MenuWindowTest::SetUp();
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    services::ServicesConfig::OverrideRoomsServer("127.0.0.1:" + std::to_string(server.Port()),
                                                  rooms::ToHex(server.PublicKey()));
    auto games = std::make_unique<RecordingGamesService>();
    games->SignedIn = true;  // as "Tester"
    services::GamesService::SetInstance(std::move(games));
  }
  void TearDown() override {
    MenuWindowTest::TearDown();
    services::ServicesConfig::OverrideRoomsServer("embedded", "");
  }

  GamePlaySceneManager* Controller() {
    return dynamic_cast<GamePlaySceneManager*>(GameManager::Instance().ActiveSceneManager);
  }
  bool OpponentStatusIs(const std::string& text) {
    GamePlaySceneManager* c = Controller();
    return c != nullptr && c->OpponentStatusText != nullptr && c->OpponentStatusText->IsActiveInHierarchy() &&
           c->OpponentStatusText->Text == text;
  }

  rooms_test::RoomsProgram server{""};
  // Outlives the game, which TearDown closes.
  std::unique_ptr<test_support::SparseDrawingPlatform> platform;
};

TEST_F(OnlineWindowTest, TwoPlayersMeetInAPrivateRoomFromTheMenuAndTheOpponentsClockRunsOut) {
  OpenPrivateMatchPage(960, 540);
  for (char key : std::string("LANE7")) ClickNamed(std::string("TenPinGameOnlineVersusPrivateMatchPageKey") + key);
  ClickNamed("TenPinGameOnlineVersusPrivateMatchPageConfirmButton");
  ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusPrivateMatchWaitingPage", 2));
  EXPECT_NE(FindText("LANE7"), nullptr);
  RunFor(0.5f);
  SaveScreenshotIfAsked("online_waiting.png");

  // From here the game must keep up with the real clock: draw only now and then.
  platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
  engine::Engine::Instance().SetPlatform(platform.get());
  auto savePicture = [&](const std::string& name) {
    platform->DrawNextFrame();
    RunFor(FrameSeconds);
    SaveScreenshotIfAsked(name);
  };
  // The opponent bowls its first frame, then no more.
  GameManager::Instance().IsAutoplay = true;  // this player's balls are bowled by the built-in bowler
  const std::filesystem::path folder = dataFolder / "opponent";
  online_test::GameProcess bob(folder, online_test::OnlineArguments(server.Port(), server.PublicKey(), "LANE7", "Bob",
                                                                    5, 1, "--stop-bowling-from-frame 2"));
  ASSERT_TRUE(RunOnRealClockUntil([&] { return IsOnScene("TenPin") && Controller() != nullptr; }, 30)) << bob.Log();
  GamePlaySceneManager& c = *Controller();
  EXPECT_EQ(c.OpponentNameText->Text, "Bob");

  // Both first frames are bowled, then the opponent's clock counts down on this screen. On a
  // loaded machine this window may fall far behind the real clock, and the opponent's own
  // clock may then run out for this player's turn first, so that it leaves sooner: its turns go
  // to the computer either way.
  ASSERT_TRUE(RunOnRealClockUntil([&] { return OpponentStatusIs("Shot Clock: 10") || OpponentStatusIs("Disconnected"); },
                                  150))
      << bob.Log();
  if (OpponentStatusIs("Shot Clock: 10")) {
    savePicture("online_game_shot_clock.png");
  } else {
    std::printf("The opponent left before its shot clock ran out: %s\n", bob.Log().c_str());
  }
  const auto& players = c.PlayersManager->Players();
  EXPECT_TRUE(players[0].Frames()[0].Shots()[0].has_value());
  EXPECT_TRUE(RunOnRealClockUntil([&] { return players[1].Frames()[0].Shots()[0].has_value(); }, 60));

  // The opponent's device gives his turn up when his own clock runs out, which on a loaded
  // machine may come well after this screen's reached 0; this device gives up 30 s after that.
  ASSERT_TRUE(RunOnRealClockUntil([&] { return OpponentStatusIs("Disconnected"); }, 45));
  savePicture("online_disconnected.png");
  EXPECT_FALSE(GameManager::Instance().IsOnlineVersusRemotePlayerConnected());
}

// Pictures of the private room's keypad at the room service's limit, in both orientations: the
// 65th key tapped and refused, the caption saying the limit, the box showing the name's end.
TEST_F(OnlineWindowTest, SavesTheRoomNameLimitInBothOrientations) {
  if (test_support::ScreenshotFolder().empty()) GTEST_SKIP() << "set SIXTYFEET_SCREENSHOT_DIR to save pictures";
  const int width = std::getenv("SIXTYFEET_PORTRAIT") != nullptr ? 720 : 1280;
  const int height = width == 720 ? 1280 : 720;
  OpenPrivateMatchPage(width, height);
  const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int i = 0; i < 65; ++i) {
    ClickNamed(std::string("TenPinGameOnlineVersusPrivateMatchPageKey") + keys[static_cast<std::size_t>(i) % keys.size()]);
  }
  ASSERT_NE(FindText("A room name holds at most 64 characters"), nullptr);
  RunFor(0.3f);
  SaveScreenshotIfAsked("private_room_limit_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
}

}  // namespace
