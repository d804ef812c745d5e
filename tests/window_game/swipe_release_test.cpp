// Human-like swings replayed through SDL's event queue into the real game, counting which ones
// release the ball: quick and slow, short and long, straight and drifting, by mouse and by
// finger, at 60 and 120 events a second, in landscape and portrait. A swing the player means
// (its finger ends past the foul line, or leaves the ball moving faster than 5 m/s) must throw;
// a drag that stays behind the line and ends slowly must not, and the player is told why.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "control/bowl_camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "gameplay/game_play_scene_manager.h"
#include "records/player_setting.h"
#include "rules/bowl_limits.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

using engine::Vec2;
using test_support::GameWindowTest;

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;

// One swing, in fractions of the screen height measured from the ball (up is positive), and
// milliseconds: a moment on the ball, the backswing, the push, an optional pause at its end,
// then the lift. Drift is a sideways move over the push, in fractions of the screen width.
struct SwipeKind {
  const char* Name;
  float Back;       // backswing depth
  float BackMs;
  float Push;       // how far above the ball the finger ends
  float PushMs;
  float HoldMs = 0;  // still at the end of the push before the lift
  float Drift = 0;
  bool IsMeantThrow = true;
};

const SwipeKind Kinds[] = {
    // The quick swipe players make most: a short pull back, a third of the screen up, let go.
    {"quick", 0.14f, 50, 0.33f, 80},
    {"quarter", 0.06f, 120, 0.25f, 150},
    {"flick", 0.0f, 0, 0.25f, 60},
    {"slow", 0.08f, 300, 0.40f, 900},
    {"long", 0.12f, 150, 0.60f, 250},
    {"drifting", 0.10f, 150, 0.35f, 220, 0, 0.15f},
    {"held", 0.05f, 200, 0.30f, 450, 200},
    // A nudge that stays behind the line and ends slowly is no throw.
    {"nudge", 0.04f, 200, 0.08f, 600, 0, 0, false},
    {"backswing only", 0.15f, 400, -0.15f, 1, 300, 0, false},
};

struct TimedPoint {
  float Ms;
  Vec2 At;
};

// The swing's lengths are shares of the screen's long side (the drift of its short side), as the
// controls measure them, so a kind is the same finger motion in both orientations; a push that
// would leave a landscape window stops at its top edge, as a finger does.
std::vector<TimedPoint> SwipePath(const SwipeKind& kind, Vec2 ball, float width, float height, float eventsPerSecond) {
  const float stepMs = 1000 / eventsPerSecond;
  const DragScreenSize drag = DragScreenFor(width, height);
  std::vector<TimedPoint> path;
  const Vec2 low = ball + Vec2{0, std::min(kind.Back * drag.Height, 0.98f * height - ball.y)};
  const Vec2 end = ball + Vec2{kind.Drift * drag.Width, std::max(-kind.Push * drag.Height, 0.02f * height - ball.y)};
  auto segment = [&](float fromMs, float durationMs, Vec2 from, Vec2 to) {
    const int moves = std::max(1, static_cast<int>(std::lround(durationMs / stepMs)));
    for (int i = 1; i <= moves; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(moves);
      path.push_back({fromMs + durationMs * f, from + (to - from) * f});
    }
  };
  path.push_back({0, ball});
  float t = 50;  // a moment on the ball
  path.push_back({t, ball});
  if (kind.BackMs > 0) segment(t, kind.BackMs, ball, low);
  t += kind.BackMs;
  segment(t, kind.PushMs, low, end);
  t += kind.PushMs;
  for (float held = stepMs; held <= kind.HoldMs; held += stepMs) path.push_back({t + held, end});
  return path;
}

struct Feed {
  const char* Name;
  bool IsTouch;
  float EventsPerSecond;
};

struct Screen {
  int Width, Height;
};

struct SwipeCase {
  Screen Size;
  Feed Device;
};

std::string CaseName(const ::testing::TestParamInfo<SwipeCase>& info) {
  std::ostringstream name;
  name << info.param.Device.Name << static_cast<int>(info.param.Device.EventsPerSecond) << "Hz_"
       << info.param.Size.Width << "x" << info.param.Size.Height;
  return name.str();
}

}  // namespace

class SwipeReleaseTest : public GameWindowTest, public ::testing::WithParamInterface<SwipeCase> {
protected:
  GamePlaySceneManager* Controller() { return test_support::ActiveBowlingController(); }

  bool WaitForHumanBall() {
    return RunUntil([&] { return Controller() != nullptr && Controller()->State() == GamePlaySceneManagerState::ReadyToBowl &&
                                 Controller()->AreControlsUsable(); },
                    15);
  }

  Vec2 BallOnScreen() {
    BowlCamera& controls = *Controller()->BowlCamera;
    const float w = static_cast<float>(engine::Input::ScreenWidth());
    const float h = static_cast<float>(engine::Input::ScreenHeight());
    std::optional<engine::Vec3> p = controls.Camera().WorldToScreen(controls.BallBowlPosition, w, h);
    EXPECT_TRUE(p.has_value());
    return p ? Vec2{p->x, p->y} : Vec2{w / 2, h * 0.75f};
  }

  // Plays the path through SDL's queue at its own times, the game stepping 60 frames a second;
  // true when the ball was released.
  bool Play(const std::vector<TimedPoint>& path, const Feed& device) {
    BowlCamera& controls = *Controller()->BowlCamera;
    const float w = static_cast<float>(engine::Input::ScreenWidth());
    const float h = static_cast<float>(engine::Input::ScreenHeight());
    std::size_t next = 0;
    bool lifted = false;
    for (int frame = 0; !lifted && frame < 600; ++frame) {
      const float frameEndMs = static_cast<float>(frame + 1) * FrameSeconds * 1000;
      for (; next < path.size() && path[next].Ms < frameEndMs; ++next) {
        Push(next == 0 ? Down : Move, path[next].At, next > 0 ? path[next].At - path[next - 1].At : Vec2{}, device, w, h);
      }
      if (next == path.size()) {
        Push(Up, path.back().At, {}, device, w, h);
        lifted = true;
      }
      Game().Step(FrameSeconds);
    }
    RunFor(0.3f);  // a swing carried on past the lift reaches the line meanwhile
    return controls.IsBowled();
  }

  enum Phase { Down, Move, Up };
  std::unique_ptr<test_support::SparseDrawingPlatform> platform;

  void Push(Phase phase, Vec2 at, Vec2 delta, const Feed& device, float w, float h) {
    test_support::PushPointerEvent(Game().Window().Handle(), device.IsTouch,
                                   phase == Down ? test_support::PointerPhase::Down
                                   : phase == Move ? test_support::PointerPhase::Move
                                                   : test_support::PointerPhase::Up,
                                   at, delta, w, h);
  }
};

TEST_P(SwipeReleaseTest, MeantSwingsThrowAndSlowNudgesDoNot) {
  const SwipeCase& c = GetParam();
  AppOptions options;
  options.Scene = "TenPin";
  options.Mode = GameMode::SinglePlayer;
  options.SceneGiven = true;
  StartGame(options, c.Size.Width, c.Size.Height);
  platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
  engine::Engine::Instance().SetPlatform(platform.get());
  GameManager::Instance().PlayerSetting().IsReplayEnabled = false;

  std::ostringstream summary;
  for (const SwipeKind& kind : Kinds) {
    ASSERT_TRUE(WaitForHumanBall()) << "the ball was never the player's before the " << kind.Name << " swing";
    const float w = static_cast<float>(engine::Input::ScreenWidth());
    const float h = static_cast<float>(engine::Input::ScreenHeight());
    const Vec2 ball = BallOnScreen();
    ASSERT_EQ(Controller()->BowlCamera->ControlModeAt(ball), BowlCameraControlMode::Bowl);
    const bool thrown = Play(SwipePath(kind, ball, w, h, c.Device.EventsPerSecond), c.Device);
    summary << kind.Name << "=";
    if (thrown) {
      summary << "thrown at " << std::lround(Controller()->BowlCamera->RecordedVelocity.Length() * 10) / 10.0 << " m/s; ";
    } else {
      summary << "kept; ";
    }
    EXPECT_EQ(thrown, kind.IsMeantThrow) << "the " << kind.Name << " swing";
    if (!thrown) {
      EXPECT_TRUE(FindText(SwingDropMessage(SwingDropReason::TooSlow)) != nullptr ||
                  FindText(SwingDropMessage(SwingDropReason::NotForward)) != nullptr)
          << "a dropped " << kind.Name << " swing said nothing";
    } else {
      // The next swing starts on a fresh ball.
      GameManager::Instance().StartTenPinSinglePlayerGame();
      RunFor(FrameSeconds);
    }
  }
  std::printf("swings %s: %s\n", CaseName({c, 0}).c_str(), summary.str().c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Swings, SwipeReleaseTest,
    ::testing::Values(SwipeCase{{1280, 720}, {"Mouse", false, 60}}, SwipeCase{{1280, 720}, {"Mouse", false, 120}},
                      SwipeCase{{1280, 720}, {"Touch", true, 60}}, SwipeCase{{1280, 720}, {"Touch", true, 120}},
                      SwipeCase{{720, 1280}, {"Mouse", false, 60}}, SwipeCase{{720, 1280}, {"Mouse", false, 120}},
                      SwipeCase{{720, 1280}, {"Touch", true, 60}}, SwipeCase{{720, 1280}, {"Touch", true, 120}}),
    CaseName);
