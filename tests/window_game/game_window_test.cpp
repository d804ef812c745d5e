// The game on screen: a frame bowled by mouse drags through SDL's queue, and the moments people
// look at (the controls at the stance, a strike, a replay, a versus scoreboard with a split, a
// hundred-pin rack). With SIXTYFEET_SCREENSHOT_DIR set each moment is also saved as a PNG.
#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "control/bowl_camera.h"
#include "control/replay_camera.h"
#include "control/replay_manager.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/fade_animator.h"
#include "gameplay/game_play_scene_manager.h"
#include "gameplay/shot_tracking_card.h"
#include "lane/pins_manager.h"
#include "lane/sweep.h"
#include "records/player_setting.h"
#include "rules/bowl_limits.h"
#include "scoring/players_manager.h"
#include "scoring/scoreboard.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

using engine::Vec2;
using test_support::GameWindowTest;
using test_support::SparseDrawingPlatform;

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;

bool IsShown(const engine::GameObject* object) { return object != nullptr && object->IsActiveInHierarchy(); }

}  // namespace

class GameScreenTest : public GameWindowTest {
protected:
  void StartBowling(const std::string& scene, GameMode mode, bool autoplay = false, int width = 1280, int height = 720,
                    AIDifficulty difficulty = AIDifficulty::Amateur) {
    AppOptions options;
    options.Scene = scene;
    options.Mode = mode;
    options.Difficulty = difficulty;
    options.SceneGiven = true;
    options.Autoplay = autoplay;
    StartGame(options, width, height);
    ASSERT_NE(Controller(), nullptr) << "no bowling controller in the scene";
    platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());
  }

  // Draws one more frame and saves it when pictures are asked for.
  void SavePicture(const std::string& fileName) {
    platform->DrawNextFrame();
    RunFor(FrameSeconds);
    SaveScreenshotIfAsked(fileName);
  }

  GamePlaySceneManager* Controller() { return test_support::ActiveBowlingController(); }
  BowlCamera& Controls() { return *Controller()->BowlCamera; }

  float ScreenWidth() const { return static_cast<float>(engine::Input::ScreenWidth()); }
  float ScreenHeight() const { return static_cast<float>(engine::Input::ScreenHeight()); }
  // The lengths the controls measure drags against (the short and the long side).
  float DragWidth() const { return DragScreenFor(ScreenWidth(), ScreenHeight()).Width; }
  float DragHeight() const { return DragScreenFor(ScreenWidth(), ScreenHeight()).Height; }

  // Waits until the ball is the human's to bowl.
  bool WaitForHumanBall(float maxSeconds) {
    return RunUntil([&] { return Controller()->State() == GamePlaySceneManagerState::ReadyToBowl &&
                                 Controller()->AreControlsUsable(); },
                    maxSeconds);
  }

  // The middle of the band a control takes in one screen column, found by asking the controls
  // what a touch-down at each height would start; the centre of the screen when there is none.
  Vec2 ControlPoint(BowlCameraControlMode mode, float x) {
    float top = -1, bottom = -1;
    for (float y = 0; y < ScreenHeight(); y += 2) {
      if (Controls().ControlModeAt({x, y}) != mode) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    EXPECT_GE(top, 0) << "no touch region for control mode " << static_cast<int>(mode) << " at x = " << x;
    return top < 0 ? Vec2{x, ScreenHeight() / 2} : Vec2{x, (top + bottom) / 2};
  }

  Vec2 BallOnScreen() {
    std::optional<engine::Vec3> p =
        Controls().Camera().WorldToScreen(Controls().BallBowlPosition, ScreenWidth(), ScreenHeight());
    EXPECT_TRUE(p.has_value()) << "the ball at the stance is off screen";
    return p ? Vec2{p->x, p->y} : Vec2{ScreenWidth() / 2, ScreenHeight() * 0.75f};
  }

  // A straight drag as a finger makes it: one point a frame, a moment still at each end.
  static std::vector<Vec2> Stroke(Vec2 from, Vec2 to, int frames = 15) {
    std::vector<Vec2> path{from, from};
    for (int i = 1; i <= frames; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / frames));
    path.push_back(to);
    return path;
  }

  // Sideways in the stance band: moves the stance by metres.
  void DragStance(float metres) {
    Vec2 at = ControlPoint(BowlCameraControlMode::Position, ScreenWidth() / 2);
    const float dx = metres / StanceMetresPerScreenWidth * DragWidth();
    Drag(Stroke(at - Vec2{dx / 2, 0}, at + Vec2{dx / 2, 0}));
  }

  // Sideways in the aim band: turns the aim by degrees.
  void DragAim(float degrees) {
    Vec2 at = ControlPoint(BowlCameraControlMode::Direction, ScreenWidth() / 2);
    const float dx = degrees / AimDegreesPerScreenWidth * DragWidth();
    Drag(Stroke(at - Vec2{dx / 2, 0}, at + Vec2{dx / 2, 0}));
  }

  // Up the right spin band for a positive setting, up the left one for a negative one.
  void DragSpin(float degrees) {
    const bool right = degrees > 0;
    const float x = right ? ScreenWidth() * 0.94f : ScreenWidth() * 0.06f;
    Vec2 at = ControlPoint(right ? BowlCameraControlMode::RightSpin : BowlCameraControlMode::LeftSpin, x);
    const float dy = std::fabs(degrees) / SpinDegreesPerScreenHeight * DragHeight();
    Drag(Stroke(at + Vec2{0, dy / 2}, at - Vec2{0, dy / 2}));
  }

  // Down on the ball, a short backswing, and a push straight up the screen at the pace of the
  // release speed; the finger lifts near the top.
  void Swing(float speed) {
    const Vec2 ball = BallOnScreen();
    ASSERT_EQ(Controls().ControlModeAt(ball), BowlCameraControlMode::Bowl) << "the ball is not under the finger";
    std::vector<Vec2> path(6, ball);  // a moment on the ball
    const Vec2 low = ball + Vec2{0, 0.1f * ScreenHeight()};
    for (int i = 1; i <= 15; ++i) path.push_back(ball + (low - ball) * (static_cast<float>(i) / 15));
    const float step = speed / SwingMetresPerScreenHeight * DragHeight() * FrameSeconds;
    for (Vec2 p = low; p.y - step > 0.03f * ScreenHeight();) {
      p.y -= step;
      path.push_back(p);
    }
    Drag(path);
    // The controls read a window's finger a little behind its events: the lift is theirs a frame
    // or two later.
    RunUntil([&] { return Controls().IsBowled(); }, 0.1f);
  }

  const Scoreboard& Board(std::size_t seat) { return *Controller()->Scoreboards.at(seat); }
  std::string Marks(std::size_t seat, std::size_t frame) { return Board(seat).ShotScoresTexts.at(frame)->Text; }
  std::string Total(std::size_t seat, std::size_t frame) { return Board(seat).FrameScoreTexts.at(frame)->Text; }

  bool IsAnySplitCircleShown(std::size_t seat) {
    const auto& circles = Board(seat).SplitCircles;
    return std::any_of(circles.begin(), circles.end(), [](const engine::Widget* c) { return IsShown(c); });
  }

  // Replays cost game time the screenshots of the scoreboard do not need.
  void TurnReplaysOff() { GameManager::Instance().PlayerSetting().IsReplayEnabled = false; }

  std::unique_ptr<test_support::SparseDrawingPlatform> platform;
};

// A player bowls the first frame of a single-player game with the mouse alone: a stance drag,
// an aim drag, a spin drag and the swing, and a second ball when pins are left. The first frame's
// marks appear on the scoreboard, and its total when the frame is open (a strike or a spare waits
// for its bonus balls). On the way the bowl view
// with its control hints and the replay camera are saved.
TEST_F(GameScreenTest, BowlsTheFirstFrameByMouse) {
  StartBowling("TenPin", GameMode::SinglePlayer);
  ASSERT_TRUE(WaitForHumanBall(10)) << "the first ball was never the player's";
  ASSERT_TRUE(RunUntil([&] { return !IsShown(Controller()->StartEffect); }, 5));
  // The hints and buttons come up with the first frame of the player's ball; the sweep bar lifts
  // off the fresh rack meanwhile.
  ASSERT_TRUE(RunUntil([&] { return Controller()->Sweep->Amount() > 0.99f; }, 3));
  RunFor(0.1f);
  EXPECT_TRUE(IsShown(Controller()->ControlIndicators));
  EXPECT_NE(FindText("Spin"), nullptr);
  EXPECT_EQ(Marks(0, 0), "");
  SavePicture("bowl_view_controls.png");

  // The settings of a right-hander's hook into the pocket: a little right on the approach, the
  // aim a touch further right, and spin that brings the ball back left.
  DragStance(0.12f);
  EXPECT_NEAR(Controls().BallBowlPosition.x, 0.12f, 0.02f);
  DragAim(0.6f);
  EXPECT_NEAR(Controls().BallBowlRotation.y, 0.6f, 0.2f);
  DragSpin(15);
  EXPECT_NEAR(Controls().BallBowlRotation.z, 15, 2);

  Swing(8.5f);
  ASSERT_TRUE(Controls().IsBowled()) << "the swing did not release the ball";

  // The replay of the first ball, watched while the pins fly and then skipped as a player would.
  ASSERT_TRUE(RunUntil([&] { return Controller()->State() == GamePlaySceneManagerState::Replay; }, 20));
  ReplayManager& replay = *Controller()->ReplayManager;
  ASSERT_TRUE(RunUntil([&] { return replay.State() == ReplayManagerState::Playback &&
                                    replay.PlayTime() > 0.27f * replay.PlayDuration(); },
                       10));
  EXPECT_TRUE(IsShown(Controller()->ReplayCamera));
  EXPECT_FALSE(IsShown(&Controls().Camera()));
  EXPECT_NE(FindText("REPLAY"), nullptr);
  SavePicture("replay_camera.png");
  ClickText("Skip \xC2\xBB", 1);

  const std::string firstMarks = Marks(0, 0);
  ASSERT_FALSE(firstMarks.empty()) << "no marks for the first ball";
  if (firstMarks != "X") {
    ASSERT_TRUE(WaitForHumanBall(15)) << "the second ball was never the player's";
    EXPECT_EQ(Total(0, 0), "");  // an open first ball gives no total yet
    Swing(9);
    ASSERT_TRUE(Controls().IsBowled());
    ASSERT_TRUE(RunUntil([&] { return Marks(0, 0) != firstMarks; }, 20)) << "no mark for the second ball";
    // Two marks; an open frame shows its count at once, a spare waits for its bonus ball.
    const std::string marks = Marks(0, 0);
    ASSERT_EQ(std::count(marks.begin(), marks.end(), ' '), 1) << marks;
    if (marks.back() == '/') {
      EXPECT_EQ(Total(0, 0), "");
    } else {
      auto count = [](const std::string& mark) { return mark == "-" ? 0 : std::stoi(mark); };
      const int pins = count(marks.substr(0, marks.find(' '))) + count(marks.substr(marks.find(' ') + 1));
      EXPECT_EQ(Total(0, 0), std::to_string(pins)) << marks;
    }
  } else {
    EXPECT_EQ(Total(0, 0), "");
  }
}

// Two world-class computers bowl until a strike (about one first ball in two strikes on the
// House pattern); the banner comes up as the last pin goes down. In a portrait window.
TEST_F(GameScreenTest, StrikeShowsTheBanner) {
  StartBowling("TenPin", GameMode::AIVersusAI, /*autoplay=*/false, 720, 1280, AIDifficulty::WorldClass);
  TurnReplaysOff();
  ASSERT_TRUE(RunUntil([&] { return IsShown(Controller()->StrikeEffect); }, 150)) << "no strike in 150 s";
  EXPECT_NE(FindText("STRIKE!"), nullptr);
  EXPECT_TRUE(Controller()->PinsManager->IsAllPinsFallen());
  RunFor(0.1f);
  SavePicture("strike_banner.png");
}

// A versus game against the computer: the player bowls every first ball head-on, which leaves
// the big four, so both seats' boards fill and the player's board shows split circles.
TEST_F(GameScreenTest, VersusScoreboardShowsSplits) {
  StartBowling("TenPin", GameMode::VersusAI);
  TurnReplaysOff();
  ASSERT_GE(Controller()->Scoreboards.size(), 2u);
  constexpr int Frames = 3;
  for (int frame = 0; frame < Frames; ++frame) {
    // The human's frame: two straight balls unless the first is a strike.
    for (int ball = 0; ball < 2; ++ball) {
      ASSERT_TRUE(WaitForHumanBall(40)) << "frame " << frame + 1 << " ball " << ball + 1;
      const PlayersManager::Player& human = Controller()->PlayersManager->Players().at(0);
      if (human.CurrentFrameIndex() != frame) break;  // the frame ended with the first ball
      Swing(9);
      ASSERT_TRUE(Controls().IsBowled());
    }
  }
  // The computer's third frame.
  ASSERT_TRUE(RunUntil([&] { return !Marks(1, Frames - 1).empty() && Controller()->AreControlsUsable(); }, 60));
  EXPECT_TRUE(IsAnySplitCircleShown(0)) << "frame 1 shows " << Marks(0, 0);
  EXPECT_FALSE(Total(0, 1).empty());
  EXPECT_FALSE(Marks(1, 0).empty());
  SavePicture("versus_scoreboard_split.png");
}

// The hundred-pin rack as the ball rolls at it, with the view turned and zoomed to the pins.
TEST_F(GameScreenTest, HundredPinRackStandsFull) {
  StartBowling("HundredPin", GameMode::SinglePlayer);
  ASSERT_TRUE(WaitForHumanBall(10));
  ASSERT_EQ(Controller()->PinsManager->PinCount(), 100);
  EXPECT_TRUE(Controller()->PinsManager->GetFallenPinIndices().empty());
  Swing(8);
  ASSERT_TRUE(Controls().IsBowled());
  RunFor(1.2f);
  EXPECT_FALSE(Controller()->PinsManager->IsAnyPinFallen());
  SavePicture("hundred_pin_game_rack.png");
}

// `--screenshot` without `--at`: the picture waits for the opening fade from black to end, then
// the game quits as it does with a time.
TEST_F(GameScreenTest, ScreenshotWithoutATimeWaitsForTheOpeningFade) {
  AppOptions options;
  options.Scene = "TenPin";
  options.SceneGiven = true;
  options.ScreenshotPath = (dataFolder / "first_frame.png").string();
  StartGame(options);
  ASSERT_NE(Controller(), nullptr);
  const engine::FadeAnimator* fade = Controller()->BlackOverlayAnimator;
  ASSERT_NE(fade, nullptr);
  bool fadeSeen = false;
  ASSERT_TRUE(RunUntil([&] {
    fadeSeen = fadeSeen || fade->IsPlaying();
    return !Game().Window().IsScreenshotPending();
  }, 3)) << "no picture within 3 s";
  EXPECT_TRUE(fadeSeen) << "the picture was taken before the fade began";
  EXPECT_FALSE(fade->IsPlaying());
  EXPECT_TRUE(engine::Engine::Instance().IsQuitting());
  EXPECT_GT(std::filesystem::file_size(options.ScreenshotPath), 10000u);
}

// The tracking card after the built-in bowler's first ball, on a portrait and a landscape phone:
// on screen, clear of the scoreboard and of the head pin as the bowl camera shows it.
TEST_F(GameScreenTest, TrackingCardKeepsClearOfTheScoreboardAndThePins) {
  struct Size {
    int Width, Height;
    const char* Picture;
  };
  for (const Size& size : {Size{720, 1280, "tracking_card_portrait.png"}, Size{1280, 720, "tracking_card_landscape.png"}}) {
    SCOPED_TRACE(size.Picture);
    StartBowling("TenPin", GameMode::SinglePlayer, /*autoplay=*/true, size.Width, size.Height);
    GamePlaySceneManager& c = *Controller();
    ASSERT_NE(c.ShotTrackingCard, nullptr);
    ASSERT_TRUE(RunUntil([&] { return IsShown(c.ShotTrackingCard) && !c.ShotTrackingCard->Heading().Text.empty(); }, 30));
    const engine::UiRect card = c.ShotTrackingCard->ScreenRect();
    EXPECT_GE(card.X, 0);
    EXPECT_GE(card.Y, 0);
    EXPECT_LE(card.Right(), ScreenWidth());
    EXPECT_LE(card.Bottom(), ScreenHeight());
    const auto* board = dynamic_cast<const engine::Widget*>(c.Scoreboards[0]->Parent());
    ASSERT_NE(board, nullptr);
    EXPECT_GE(card.Y, board->ScreenRect().Bottom());
    if (c.ActiveCamera() == GamePlaySceneManager::ActiveCameraType::Bowl) {
      std::optional<engine::Vec3> head = Controls().Camera().WorldToScreen(
          c.PinsManager->Pins()[0]->Body().Position(), ScreenWidth(), ScreenHeight());
      ASSERT_TRUE(head.has_value());
      EXPECT_FALSE(card.Contains({head->x, head->y}));
    }
    SavePicture(size.Picture);
    TearDown();
    SetUp();
  }
}
