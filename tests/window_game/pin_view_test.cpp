// The bowling moment on screen: from the ball's arrival at the pins until they settle, every pin
// standing or flying over the deck is inside the bowl camera's view, behind no panel, text or the
// masking unit, in every mode's set of panels and in a landscape and a portrait window. Each pin
// is projected from its base to its top through the bowl camera as the game moves it. At rest
// the dropped sweep stands in front of the deck too: every standing pin must show from its
// shoulder up over it, so the leave can be read. With SIXTYFEET_SCREENSHOT_DIR set the impact
// and the pins at rest are saved as pictures.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/bowl_camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_draw_list.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/ball.h"
#include "lane/lane_geometry.h"
#include "lane/pin.h"
#include "lane/pins_manager.h"
#include "lane/sweep.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sight_lines.h"
#include "support/sparse_drawing_platform.h"

namespace {

namespace geo = lane_geometry;
using engine::Vec3;

// Where a pin's outline turns in from the belly towards the neck.
constexpr float ShoulderInches = 7.25f;

struct PinViewCase {
  const char* Scene;
  GameMode Mode;
  int Width, Height;
};

std::string CaseName(const PinViewCase& c) {
  std::string mode;
  switch (c.Mode) {
    case GameMode::SinglePlayer: mode = "Single"; break;
    case GameMode::VersusAI: mode = "VersusAI"; break;
    case GameMode::OnlineVersus: mode = "Online"; break;
    case GameMode::DailyTournament: mode = "Tournament"; break;
    case GameMode::DailySeries: mode = "Series"; break;
    default: mode = "Other"; break;
  }
  return std::string(c.Scene) + mode + "_" + std::to_string(c.Width) + "x" + std::to_string(c.Height);
}

// What a pin point needs to be seen: on screen, not behind the masking unit, under no interface.
struct Sight {
  bool OnScreen = false;
  bool UnderMasking = false;
  const engine::GameObject* CoveredBy = nullptr;
};

class PinViewTest : public test_support::GameWindowTest, public ::testing::WithParamInterface<PinViewCase> {
protected:
  GamePlaySceneManager& Controller() { return *test_support::ActiveBowlingController(); }
  float Width() const { return static_cast<float>(engine::Input::ScreenWidth()); }
  float Height() const { return static_cast<float>(engine::Input::ScreenHeight()); }

  void Start() {
    const PinViewCase& p = GetParam();
    AppOptions options;
    options.Scene = p.Scene;
    options.Mode = p.Mode;
    options.Difficulty = AIDifficulty::Amateur;
    options.SceneGiven = true;
    StartGame(options, p.Width, p.Height);
    ASSERT_NE(test_support::ActiveBowlingController(), nullptr);
    platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());
    if (p.Mode == GameMode::OnlineVersus) {
      // The panels of a game with a met opponent: the name and the status lines.
      GameManager::Instance().SetIsOnlineVersusRemotePlayerConnected(true);
      Controller().OpponentNameText->Text = "Bob";
    }
  }

  // The rectangles the interface draws this frame: panels and the glyphs of texts.
  std::vector<std::pair<engine::UiRect, const engine::GameObject*>> InterfaceRects() {
    std::vector<engine::GameObject*> roots{&ActiveScene()->Root(), &engine::Engine::Instance().PersistentRoot()};
    std::vector<std::pair<engine::UiRect, const engine::GameObject*>> rects;
    for (const engine::UiDrawItem& item : engine::BuildUiDrawList(roots)) {
      if (item.Color.a < 0.05f) continue;
      if (item.Kind == engine::UiDrawKind::Rect) {
        rects.emplace_back(item.ScreenRect, item.Source);
      } else if (!item.GlyphVertices.empty()) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : item.GlyphVertices) {
          x0 = std::min(x0, v.Position.x), y0 = std::min(y0, v.Position.y);
          x1 = std::max(x1, v.Position.x), y1 = std::max(y1, v.Position.y);
        }
        if (x1 > x0 && y1 > y0) rects.emplace_back(engine::UiRect{x0, y0, x1 - x0, y1 - y0}, item.Source);
      }
    }
    return rects;
  }

  Sight See(const Vec3& point, const std::vector<std::pair<engine::UiRect, const engine::GameObject*>>& rects) {
    Sight sight;
    const engine::Camera& camera = Controller().BowlCamera->Camera();
    const std::optional<Vec3> s = camera.WorldToScreen(point, Width(), Height());
    sight.OnScreen = s.has_value() && s->z > 0 && s->x >= 0 && s->x <= Width() && s->y >= 0 && s->y <= Height();
    // The masking unit's face hides what its bottom edge stands in front of.
    const Vec3 eye = camera.WorldPosition();
    if (point.z > geo::MaskingUnitZ && eye.z < geo::MaskingUnitZ) {
      const float f = (geo::MaskingUnitZ - eye.z) / (point.z - eye.z);
      const float y = eye.y + (point.y - eye.y) * f;
      sight.UnderMasking = y >= geo::MaskingUnitBottom && y <= geo::MaskingUnitTop;
    }
    if (s) {
      for (const auto& [rect, source] : rects) {
        if (s->x >= rect.X && s->x <= rect.Right() && s->y >= rect.Y && s->y <= rect.Bottom()) sight.CoveredBy = source;
      }
    }
    return sight;
  }

  // Base, middle and top of every pin over the deck (standing, or flying at flightOnly false),
  // each seen; with overSweep also the standing pin's upper part, from the shoulder where it
  // narrows from the belly towards the neck (7.25 in up) to the top, in sight over the sweep.
  // The failures are gathered into one message.
  int CheckPins(const char* moment, bool standingOnly, std::ostringstream& failures, bool overSweep = false) {
    const auto rects = InterfaceRects();
    const int pinCount = Controller().PinsManager->PinCount();
    const geo::AlleyDimensions alley = geo::AlleyFor(pinCount, pinCount == 10 ? 1 : geo::HundredPinRackScale);
    int checked = 0;
    for (const Pin* pin : Controller().PinsManager->Pins()) {
      if (!pin->IsEnabled()) continue;
      const Vec3 base = pin->Body().Position();
      const Vec3 up = pin->Body().Rotation().Rotate({0, 1, 0});
      const bool standing = up.y > 0.95f;
      if (standingOnly && !standing) continue;
      // Over the deck: not yet in the pit or a gutter, not under the deck.
      if (base.z < geo::PinDeckStartZ - 0.5f || base.z > alley.PitStartZ || std::fabs(base.x) > alley.LaneHalfWidth ||
          base.y < -0.05f) {
        continue;
      }
      ++checked;
      for (float share : {0.0f, 0.5f, 1.0f}) {
        const Vec3 point = base + up * (geo::PinHeight * share);
        const Sight sight = See(point, rects);
        if (!sight.OnScreen || sight.UnderMasking || sight.CoveredBy != nullptr) {
          failures << moment << ": pin at (" << base.x << ", " << base.y << ", " << base.z << ") " << share * 100
                   << "% up is " << (!sight.OnScreen ? "off screen" : sight.UnderMasking ? "under the masking unit" : "covered by ")
                   << (sight.CoveredBy != nullptr ? sight.CoveredBy->Name() : "") << "\n";
        }
      }
      const engine::RigidBody* sweep = Controller().SweepBody;
      if (!overSweep || sweep == nullptr) continue;
      const Vec3 eye = Controller().BowlCamera->Camera().WorldPosition();
      for (float inches : {ShoulderInches, 11.0f, 15.0f}) {
        const Vec3 point = base + up * (inches * geo::Inch);
        if (test_support::SweepHides(eye, point, *sweep, alley)) {
          failures << moment << ": pin at (" << base.x << ", " << base.z << ") is hidden by the sweep " << inches
                   << " in up\n";
        }
      }
    }
    return checked;
  }

  bool PinsAtRest() {
    for (const Pin* pin : Controller().PinsManager->Pins()) {
      if (pin->IsEnabled() && pin->Body().LinearVelocity().SquaredLength() > 0.02f * 0.02f) return false;
    }
    return true;
  }

  std::unique_ptr<test_support::SparseDrawingPlatform> platform;
};

TEST_P(PinViewTest, PinsStayInViewFromImpactUntilTheySettle) {
  Start();
  GamePlaySceneManager& c = Controller();
  // The first ball, whoever bowls it (online without an opponent it may be the other side's):
  // the controls release it from a given state, as for a computer or remote ball.
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::ReadyToBowl && !GameManager::Instance().IsPaused; }, 20))
      << "the first ball never came";
  RunFor(0.2f);
  // A full-speed ball a little right of the head pin: the rack scatters high and wide.
  BowlCamera& controls = *c.BowlCamera;
  const Vec3 from = controls.BallBowlPosition;
  const Vec3 target = c.PinsManager->Pin1Position() + Vec3{0.05f, 0, 0};
  controls.Bowl(from, engine::Quat{}, (target - from).Normalized() * 9.0f, Vec3{});
  ASSERT_TRUE(RunUntil([&] { return c.Ball->Body().Position().z > c.PinsManager->Pin1Position().z - 0.25f; }, 6));

  std::ostringstream failures;
  platform->DrawNextFrame();
  RunFor(FrameSeconds);
  const int atImpact = CheckPins("impact", false, failures);
  EXPECT_GE(atImpact, c.PinsManager->PinCount() * 9 / 10) << "pins off the deck at the impact";
  SaveScreenshotIfAsked("pin_view_impact_" + CaseName(GetParam()) + ".png");

  // The rack's width as the bowl view shows it: in portrait it must be readable.
  if (GetParam().Height > GetParam().Width && c.PinsManager->PinCount() == 10) {
    float left = 1e9f, right = -1e9f;
    for (const Vec3& spot : c.PinsManager->PinPositions()) {
      const auto s = controls.Camera().WorldToScreen(spot, Width(), Height());
      ASSERT_TRUE(s.has_value());
      left = std::min(left, s->x), right = std::max(right, s->x);
    }
    EXPECT_GE(right - left, 0.15f * Width()) << "the rack is " << right - left << " px wide";
  }

  // The flight, every tenth of a second until the pins lie still.
  for (int i = 0; i < 60 && !PinsAtRest(); ++i) {
    RunFor(0.1f);
    if (c.State() != GamePlaySceneManagerState::BallSensored && c.State() != GamePlaySceneManagerState::Bowled) break;
    CheckPins("flight", false, failures);
  }
  ASSERT_TRUE(RunUntil([&] { return PinsAtRest(); }, 6));
  // The card and the banners that come once the pins have settled leave the leave readable.
  RunFor(0.5f);
  platform->DrawNextFrame();
  RunFor(FrameSeconds);
  if (c.ActiveCamera() == GamePlaySceneManager::ActiveCameraType::Bowl && c.State() == GamePlaySceneManagerState::BallSensored) {
    ASSERT_TRUE(c.Sweep == nullptr || (c.Sweep->Mode() == SweepMode::Dropped && c.Sweep->Amount() == 0))
        << "the sweep is not down at rest";
    CheckPins("rest", true, failures, /*overSweep=*/true);
  }
  SaveScreenshotIfAsked("pin_view_rest_" + CaseName(GetParam()) + ".png");
  EXPECT_EQ(failures.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, PinViewTest,
                         ::testing::Values(PinViewCase{"TenPin", GameMode::SinglePlayer, 1280, 720},
                                           PinViewCase{"TenPin", GameMode::SinglePlayer, 720, 1280},
                                           PinViewCase{"TenPin", GameMode::VersusAI, 1280, 720},
                                           PinViewCase{"TenPin", GameMode::VersusAI, 720, 1280},
                                           PinViewCase{"TenPin", GameMode::OnlineVersus, 1280, 720},
                                           PinViewCase{"TenPin", GameMode::OnlineVersus, 720, 1280},
                                           PinViewCase{"TenPin", GameMode::DailyTournament, 1280, 720},
                                           PinViewCase{"TenPin", GameMode::DailySeries, 720, 1280},
                                           PinViewCase{"HundredPin", GameMode::SinglePlayer, 1280, 720},
                                           PinViewCase{"HundredPin", GameMode::SinglePlayer, 720, 1280}),
                         [](const ::testing::TestParamInfo<PinViewCase>& info) { return CaseName(info.param); });

}  // namespace
