// The screens a player reads at the end of a game and during replays, in landscape and portrait:
// the game-end panel with nothing over it, named versus boards, banners clear of the pins in a
// replay, and the pin view without the aim hint. With SIXTYFEET_SCREENSHOT_DIR set each is saved.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "control/bowl_camera.h"
#include "control/replay_camera.h"
#include "control/replay_manager.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/ball.h"
#include "lane/lane_geometry.h"
#include "lane/pins_manager.h"
#include "lane/sweep.h"
#include "records/player_setting.h"
#include "scoring/players_manager.h"
#include "scoring/scoreboard.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sight_lines.h"
#include "support/sparse_drawing_platform.h"

using test_support::GameWindowTest;

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;

struct Screen {
  int Width, Height;
};

std::string SizeName(const Screen& s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); }

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

bool IsShown(const engine::GameObject* object) { return object != nullptr && object->IsActiveInHierarchy(); }

bool IsWithin(const engine::GameObject& object, const engine::GameObject& ancestor) {
  for (const engine::GameObject* o = &object; o != nullptr; o = o->Parent()) {
    if (o == &ancestor) return true;
  }
  return false;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> pins;
  for (int i = from; i < to; ++i) pins.push_back(i);
  return pins;
}

}  // namespace

class GameEndScreenTest : public GameWindowTest, public ::testing::WithParamInterface<Screen> {
protected:
  void StartBowling(const std::string& scene, GameMode mode, bool autoplay = false) {
    AppOptions options;
    options.Scene = scene;
    options.Mode = mode;
    options.Difficulty = AIDifficulty::Professional;
    options.SceneGiven = true;
    options.Autoplay = autoplay;
    StartGame(options, GetParam().Width, GetParam().Height);
    ASSERT_NE(Controller(), nullptr);
    platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());
  }

  GamePlaySceneManager* Controller() { return test_support::ActiveBowlingController(); }

  void SavePicture(const std::string& name) {
    platform->DrawNextFrame();
    RunFor(FrameSeconds);
    SaveScreenshotIfAsked(name + "_" + SizeName(GetParam()) + ".png");
  }

  // Scores the whole game without rolling: the player strikes, leaves the 7-10 split in the
  // third frame and converts it, and leaves 9 pins and spares in the sixth; the computer bowls
  // nines and spares. Then the controller ends the game as after a last real ball.
  void ScoreWholeGameAndEndIt() {
    PlayersManager& players = *Controller()->PlayersManager;
    int guard = 0;
    while (!players.IsGameEnded() && guard++ < 100) {
      const PlayersManager::Player& p = *players.CurrentPlayer();
      const bool human = p.Type() == PlayerType::Human;
      const int frame = p.CurrentFrameIndex();
      std::vector<int> fallen;
      if (p.CurrentShotType() == ShotType::StrikeShot) {
        if (human && frame == 2) {
          fallen = Range(0, 6);  // the 7 and 10 stand: pins 7, 8, 9 (indices 6, 7, 8), 10 (9)
          fallen.push_back(7);
          fallen.push_back(8);
        } else if (!human || frame == 5) {
          fallen = Range(0, 9);
        } else {
          fallen = Range(0, 10);
        }
      } else {
        fallen = human && frame == 2 ? std::vector<int>{6, 9} : std::vector<int>{9};
      }
      players.InsertScore(fallen);
    }
    ASSERT_TRUE(players.IsGameEnded());
    for (std::size_t i = 0; i < Controller()->Scoreboards.size() && i < players.Players().size(); ++i) {
      Controller()->Scoreboards[i]->UpdateTexts(players.Players()[i]);
    }
    Controller()->SetupForBowl({});
    ASSERT_TRUE(RunUntil([&] { return IsShown(Controller()->GameEndButtons); }, 10)) << "no game-end buttons";
    RunFor(0.2f);
  }

  // Every shown text and button on the game-end panel stays clear of the others and of the
  // boards and texts above it.
  void ExpectGameEndScreenUncovered() {
    GamePlaySceneManager& c = *Controller();
    ASSERT_TRUE(IsShown(c.GameEndSummary));
    std::vector<const engine::Widget*> parts;
    for (const engine::TextWidget* text : VisibleTexts()) {
      if (IsWithin(*text, *c.GameEndSummary) && !text->Text.empty()) parts.push_back(text);
    }
    for (const auto& child : c.GameEndButtons->Children()) {
      if (auto* widget = dynamic_cast<const engine::Widget*>(child.get()); IsShown(widget)) parts.push_back(widget);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        EXPECT_FALSE(Overlap(parts[i]->ScreenRect(), parts[j]->ScreenRect()))
            << parts[i]->Name() << " overlaps " << parts[j]->Name();
      }
    }
    const engine::UiRect panel = dynamic_cast<const engine::Widget&>(*c.GameEndSummary).ScreenRect();
    for (const Scoreboard* board : c.Scoreboards) {
      const auto* frame = dynamic_cast<const engine::Widget*>(board->Parent());
      if (IsShown(board) && frame != nullptr) {
        EXPECT_FALSE(Overlap(panel, frame->ScreenRect())) << board->Name() << " under the panel";
      }
    }
    if (IsShown(c.OpponentNameText) && !c.OpponentNameText->Text.empty()) {
      EXPECT_FALSE(Overlap(panel, c.OpponentNameText->ScreenRect())) << "the opponent's name under the panel";
    }
  }

  // A replay from its first frame, the ball coming up from the bottom edge, to its end: the skip
  // button covers no part of this shot's ball, and with wholeLane of any ball on the lane,
  // whatever the player's stance and line, from where the replay starts to the pins.
  void ExpectSkipReplayButtonLeavesTheBallInView(const std::string& scene, bool wholeLane) {
    StartBowling(scene, GameMode::SinglePlayer, /*autoplay=*/true);
    GameManager::Instance().PlayerSetting().IsReplayEnabled = true;
    GamePlaySceneManager& c = *Controller();
    ASSERT_TRUE(RunUntil([&] { return c.ReplayManager->State() == ReplayManagerState::Playback; }, 60))
        << "no replay of the first ball";
    ASSERT_TRUE(IsShown(c.SkipReplayButton));
    const engine::Camera* view = test_support::ChildCamera(*c.ReplayCamera);
    ASSERT_NE(view, nullptr);
    const float w = static_cast<float>(engine::Input::ScreenWidth()), h = static_cast<float>(engine::Input::ScreenHeight());
    const engine::UiRect skip = c.SkipReplayButton->ScreenRect();
    // Whether the button covers any of a ball centred here.
    auto covers = [&](const engine::Vec3& centre) {
      const std::optional<engine::Vec3> middle = view->WorldToScreen(centre, w, h);
      const std::optional<engine::Vec3> rim =
          view->WorldToScreen(centre + view->WorldRotation().Rotate({lane_geometry::BallRadius, 0, 0}), w, h);
      if (!middle || !rim) return false;
      const float radius = std::hypot(rim->x - middle->x, rim->y - middle->y);
      const float nearestX = std::clamp(middle->x, skip.X, skip.Right());
      const float nearestY = std::clamp(middle->y, skip.Y, skip.Bottom());
      return std::hypot(middle->x - nearestX, middle->y - nearestY) < radius;
    };

    const float startZ = std::min(c.BallBody->Position().z, 0.0f);
    const float across = c.Ball->Alley.LaneHalfWidth - lane_geometry::BallRadius;
    for (float z = startZ; wholeLane && z <= lane_geometry::HeadPinZ; z += 0.25f) {
      for (float x = -across; x <= across + 1e-4f; x += across / 8) {
        ASSERT_FALSE(covers({x, lane_geometry::BallRadius, z}))
            << "a ball at x " << x << ", z " << z << " is under the button";
      }
    }
    int framesCovered = 0;
    bool isPictured = false;
    for (int frame = 0; frame < 60 * 60 && c.ReplayManager->State() == ReplayManagerState::Playback; ++frame) {
      if (covers(c.BallBody->Position())) ++framesCovered;
      // The picture: the ball just come up from the bottom edge.
      const std::optional<engine::Vec3> ball = view->WorldToScreen(c.BallBody->Position(), w, h);
      if (!isPictured && ball && ball->y < 0.9f * h) {
        SavePicture("replay_ball_coming_up_" + scene);
        isPictured = true;
      } else {
        RunFor(FrameSeconds);
      }
    }
    EXPECT_EQ(framesCovered, 0) << "the skip button covers this shot's ball in " << framesCovered << " frames";
  }

  std::unique_ptr<test_support::SparseDrawingPlatform> platform;
};

TEST_P(GameEndScreenTest, SingleGameEndSumsUpTheGameWithNothingOverIt) {
  StartBowling("TenPin", GameMode::SinglePlayer);
  ASSERT_TRUE(RunUntil([&] { return Controller()->AreControlsUsable(); }, 10));
  ScoreWholeGameAndEndIt();
  const PlayersManager::Player& player = Controller()->PlayersManager->Players().at(0);
  EXPECT_EQ(Controller()->GameEndScoreText->Text, std::to_string(player.GetFramesTotalScore()));
  // Strikes in every frame but the third and sixth, three in the tenth: 10 strikes, 2 spares, the
  // split made.
  EXPECT_EQ(Controller()->GameEndStatsText->Text,
            "10 strikes  \xC2\xB7  2 spares  \xC2\xB7  1 of 1 split converted");
  EXPECT_NE(FindText("New All-Time Best Score!"), nullptr);
  ExpectGameEndScreenUncovered();
  SavePicture("game_end_single");
}

TEST_P(GameEndScreenTest, VersusGameEndAndBoardsCarryNames) {
  StartBowling("TenPin", GameMode::VersusAI);
  ASSERT_TRUE(RunUntil([&] { return Controller()->AreControlsUsable(); }, 10));
  ASSERT_GE(Controller()->ScoreboardNameTexts.size(), 2u);
  EXPECT_EQ(Controller()->ScoreboardNameTexts[0]->Text, "You");
  // The computer is named once, on its own board's strip: just above that board, as wide.
  std::vector<const engine::TextWidget*> named;
  for (const engine::TextWidget* text : VisibleTexts()) {
    if (text->Text == "AI - Professional") named.push_back(text);
  }
  ASSERT_EQ(named.size(), 1u) << "the computer's name shows more than once";
  const auto* board = dynamic_cast<const engine::Widget*>(Controller()->Scoreboards[1]->Parent());
  ASSERT_NE(board, nullptr);
  const engine::UiRect name = named[0]->ScreenRect(), boardRect = board->ScreenRect();
  EXPECT_LE(name.Bottom(), boardRect.Y + 1);
  EXPECT_GT(name.Bottom(), boardRect.Y - 0.5f * name.Height);
  EXPECT_GE(name.X, boardRect.X - 1);
  EXPECT_LE(name.Right(), boardRect.Right() + 1);
  ScoreWholeGameAndEndIt();
  SavePicture("versus_scoreboards_named");
  EXPECT_NE(FindText("You Win!"), nullptr);
  ExpectGameEndScreenUncovered();
  SavePicture("game_end_versus");
}

// The pin view (the View button) of the hundred-pin rack: the aim hint, which belongs to the bowl
// view, is gone, and every pin of the rack is in the picture, its head not hidden behind the
// lifted sweep bar.
TEST_P(GameEndScreenTest, HundredPinPinViewShowsTheRackWithoutTheAimHint) {
  StartBowling("HundredPin", GameMode::SinglePlayer);
  ASSERT_TRUE(RunUntil([&] { return Controller()->AreControlsUsable(); }, 10));
  Controller()->OnChangeViewButtonClicked();
  RunFor(1.0f);  // the sweep's lift is over too
  EXPECT_EQ(FindText("\xC2\xAB  Aim  \xC2\xBB"), nullptr);
  const engine::Camera* view = test_support::ChildCamera(*Controller()->ReplayCamera);
  ASSERT_NE(view, nullptr);
  const engine::RigidBody* sweep = Controller()->SweepBody;
  ASSERT_NE(sweep, nullptr);
  ASSERT_NE(Controller()->Sweep, nullptr);
  EXPECT_EQ(Controller()->Sweep->Amount(), 1.0f);
  const lane_geometry::AlleyDimensions alley = lane_geometry::AlleyFor(100, lane_geometry::HundredPinRackScale);
  const engine::Vec3 eye = view->WorldPosition();
  const float w = static_cast<float>(engine::Input::ScreenWidth()), h = static_cast<float>(engine::Input::ScreenHeight());
  const std::vector<engine::Vec3>& spots = Controller()->PinsManager->PinPositions();
  ASSERT_EQ(spots.size(), 100u);
  for (const engine::Vec3& spot : spots) {
    const engine::Vec3 head = spot + engine::Vec3{0, 0.9f * lane_geometry::PinHeight, 0};
    for (const engine::Vec3& point : {spot, head}) {
      std::optional<engine::Vec3> p = view->WorldToScreen(point, w, h);
      ASSERT_TRUE(p.has_value());
      EXPECT_TRUE(p->x >= 0 && p->x < w && p->y >= 0 && p->y < h) << "a pin off the picture at " << p->x << ", " << p->y;
    }
    EXPECT_FALSE(test_support::SweepHides(eye, head, *sweep, alley))
        << "the sweep bar hides the pin at " << spot.x << ", " << spot.z;
  }
  SavePicture("hundred_pin_pin_view");
  Controller()->OnChangeViewButtonClicked();
  RunFor(0.1f);
  EXPECT_NE(FindText("\xC2\xAB  Aim  \xC2\xBB"), nullptr);
}

// A strike's replay: the banner stands below the pins as the replay camera shows them.
TEST_P(GameEndScreenTest, ReplayBannerStaysOffThePins) {
  // Waiting for a real strike costs most of a minute under the sanitizer, and this run's exit
  // sometimes trips LeakSanitizer's own tracer (as the older strike-banner test does): taken
  // only when pictures are asked for.
  if (test_support::ScreenshotFolder().empty()) GTEST_SKIP() << "only with SIXTYFEET_SCREENSHOT_DIR";
  StartBowling("TenPin", GameMode::SinglePlayer, /*autoplay=*/true);
  GameManager::Instance().PlayerSetting().IsReplayEnabled = true;
  ASSERT_TRUE(RunUntil([&] { return IsShown(Controller()->StrikeEffect) &&
                                    Controller()->ReplayManager->State() == ReplayManagerState::Playback; },
                       150))
      << "no strike replay in 150 s";
  RunFor(0.4f);
  const auto& banner = dynamic_cast<const engine::Widget&>(*Controller()->StrikeEffect);
  const engine::Camera* view = test_support::ChildCamera(*Controller()->ReplayCamera);
  ASSERT_NE(view, nullptr);
  const float w = static_cast<float>(engine::Input::ScreenWidth()), h = static_cast<float>(engine::Input::ScreenHeight());
  std::optional<engine::Vec3> head = view->WorldToScreen(Controller()->PinsManager->Pin1Position(), w, h);
  ASSERT_TRUE(head.has_value());
  EXPECT_GT(banner.ScreenRect().Y, head->y) << "the banner covers the pin deck";
  SavePicture("replay_strike_banner");
}

TEST_P(GameEndScreenTest, ReplaySkipButtonLeavesTheBallInView) {
  ExpectSkipReplayButtonLeavesTheBallInView("TenPin", /*wholeLane=*/true);
}

// The hundred-pin lane fills a portrait screen's width from the bottom edge up to the rack, so
// only the shot's own ball is looked at there.
TEST_P(GameEndScreenTest, HundredPinReplaySkipButtonLeavesTheBallInView) {
  ExpectSkipReplayButtonLeavesTheBallInView("HundredPin", /*wholeLane=*/false);
}

// The shot clock runs while the player watches the rack: its band covers none of the pins, from
// the pin tops to their bases, in the bowl view.
TEST_P(GameEndScreenTest, OnlineShotClockLeavesTheRackInView) {
  StartBowling("TenPin", GameMode::OnlineVersus);
  GameManager::Instance().SetIsOnlineVersusRemotePlayerConnected(true);  // before the first turn starts its clock
  GamePlaySceneManager& c = *Controller();
  ASSERT_TRUE(RunUntil([&] { return c.OpponentStatusText->Text.rfind("Shot Clock", 0) == 0; }, 40))
      << c.OpponentStatusText->Text;
  RunFor(FrameSeconds);
  const auto* band = dynamic_cast<const engine::Widget*>(c.OpponentStatusText->Parent()->FindChild("OpponentStatusTextBacking"));
  ASSERT_NE(band, nullptr);
  const engine::UiRect rect = band->ScreenRect();
  ASSERT_GT(rect.Width, 0.0f);
  const engine::Camera* view = test_support::ChildCamera(*c.BowlCamera);
  ASSERT_NE(view, nullptr);
  const float w = static_cast<float>(engine::Input::ScreenWidth()), h = static_cast<float>(engine::Input::ScreenHeight());
  for (const engine::Vec3& spot : c.PinsManager->PinPositions()) {
    for (float height : {0.0f, 0.19f, 0.38f}) {
      const std::optional<engine::Vec3> p = view->WorldToScreen(spot + engine::Vec3{0, height, 0}, w, h);
      ASSERT_TRUE(p.has_value());
      EXPECT_FALSE(p->x >= rect.X && p->x <= rect.Right() && p->y >= rect.Y && p->y <= rect.Bottom())
          << "a pin at (" << spot.x << ", " << spot.z << ") under the shot clock, " << height << " m up";
    }
  }
}

// Pictures of an online game's status lines over the pin deck: the shot clock, then the word
// that the opponent is gone. No opponent is needed for these: the clock runs on the player's
// first ball, and at its end the game gives the room up.
TEST_P(GameEndScreenTest, OnlineStatusLinesPictures) {
  if (test_support::ScreenshotFolder().empty()) GTEST_SKIP() << "only with SIXTYFEET_SCREENSHOT_DIR";
  StartBowling("TenPin", GameMode::OnlineVersus);
  GameManager::Instance().SetIsOnlineVersusRemotePlayerConnected(true);  // before the first turn starts its clock
  GamePlaySceneManager& c = *Controller();
  c.OpponentNameText->Text = "Bob";  // the name a met opponent would have
  ASSERT_TRUE(RunUntil([&] { return c.OpponentStatusText->Text == "Shot Clock: 10"; }, 40)) << c.OpponentStatusText->Text;
  RunFor(FrameSeconds);
  SavePicture("online_shot_clock");
  ASSERT_TRUE(RunUntil([&] { return c.OpponentStatusText->Text == "Disconnected"; }, 40)) << c.OpponentStatusText->Text;
  RunFor(FrameSeconds);
  SavePicture("online_disconnected");
}

INSTANTIATE_TEST_SUITE_P(Screens, GameEndScreenTest, ::testing::Values(Screen{1280, 720}, Screen{720, 1280}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return SizeName(info.param); });
