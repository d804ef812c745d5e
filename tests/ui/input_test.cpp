#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_touch_source.h"
#include "engine/input/sdl_touch_feed.h"

using namespace engine;

namespace {
class InputTest : public testing::Test {
protected:
  ScopedTouchInput touchInput;

  static std::optional<TouchPhase> Phase() {
    auto touch = Input::FirstTouch();
    return touch ? std::optional<TouchPhase>(touch->Phase) : std::nullopt;
  }
};
}  // namespace

TEST_F(InputTest, PhasesFollowTheFingerFrameByFrame) {
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
  Input::FeedTouchDown(100, 200);
  EXPECT_EQ(Phase(), TouchPhase::Began);
  EXPECT_EQ(Input::FirstTouch()->Position, Vec2(100, 200));

  Input::BeginFrame();
  EXPECT_EQ(Phase(), TouchPhase::Stationary);
  Input::FeedTouchMove(110, 180);
  EXPECT_EQ(Phase(), TouchPhase::Moved);
  EXPECT_EQ(Input::FirstTouch()->DeltaPosition, Vec2(10, -20));

  Input::BeginFrame();
  EXPECT_EQ(Phase(), TouchPhase::Stationary);
  EXPECT_EQ(Input::FirstTouch()->DeltaPosition, Vec2(0, 0));

  Input::BeginFrame();
  Input::FeedTouchUp(120, 180);
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  EXPECT_EQ(Input::FirstTouch()->Position, Vec2(120, 180));

  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameIsSeenAsBeganThenEnded) {
  Input::BeginFrame();
  Input::FeedTouchDown(5, 5);
  Input::FeedTouchMove(6, 7);
  Input::FeedTouchUp(8, 9);
  EXPECT_EQ(Phase(), TouchPhase::Began);
  EXPECT_EQ(Input::FirstTouch()->Position, Vec2(6, 7));
  Input::BeginFrame();
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  EXPECT_EQ(Input::FirstTouch()->Position, Vec2(8, 9));
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, NewFingerInTheFrameTheLastEndedBeginsNextFrame) {
  Input::FeedTouchDown(1, 1);
  Input::BeginFrame();
  Input::FeedTouchUp(1, 1);
  Input::FeedTouchDown(50, 60);
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  Input::BeginFrame();
  EXPECT_EQ(Phase(), TouchPhase::Began);
  EXPECT_EQ(Input::FirstTouch()->Position, Vec2(50, 60));
}

TEST_F(InputTest, SecondFingerIsIgnoredAndCancelEndsTheTouch) {
  Input::FeedTouchDown(1, 1);
  Input::BeginFrame();
  Input::FeedTouchDown(500, 500);
  EXPECT_EQ(Input::FirstTouch()->Position, Vec2(1, 1));
  Input::FeedCancel();
  EXPECT_EQ(Phase(), TouchPhase::Canceled);
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ScreenSizeIsAtLeastOnePixel) {
  Input::SetScreenSize(0, -5);
  EXPECT_EQ(Input::ScreenWidth(), 1);
  EXPECT_EQ(Input::ScreenHeight(), 1);
  Input::SetScreenSize(1080, 1920);
  EXPECT_EQ(Input::ScreenWidth(), 1080);
  EXPECT_EQ(Input::ScreenHeight(), 1920);
}

TEST_F(InputTest, ScriptedStrokePlaysThroughTheSamePath) {
  ScriptedTouchSource source;
  source.AddStroke({{0.105, {10, 900}}, {0.205, {10, 700}}, {0.305, {12, 400}}});
  std::vector<TouchPhase> phases;
  std::vector<Vec2> positions;
  for (int frame = 0; frame < 30; ++frame) {
    Input::BeginFrame();
    source.Update(frame / 60.0);
    if (auto touch = Input::FirstTouch()) {
      if (phases.empty() || phases.back() != touch->Phase) {
        phases.push_back(touch->Phase);
        positions.push_back(touch->Position);
      }
    }
  }
  EXPECT_TRUE(source.IsFinished());
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                             TouchPhase::Stationary, TouchPhase::Ended}));
  EXPECT_EQ(positions, (std::vector<Vec2>{{10, 900}, {10, 900}, {10, 700}, {10, 700}, {12, 400}}));
}

TEST_F(InputTest, SdlFingerAndMouseEventsFeedTheFirstTouch) {
  Input::SetScreenSize(1000, 2000);
  SdlTouchFeed feed;
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.5f;
  EXPECT_TRUE(feed.Handle(e));
  EXPECT_EQ(Input::FirstTouch()->Position, Vec2(250, 1000));

  // Mouse events SDL makes from touches, and a second finger, are not a new touch.
  SDL_Event mouse{};
  mouse.type = SDL_MOUSEBUTTONDOWN;
  mouse.button.which = SDL_TOUCH_MOUSEID;
  mouse.button.button = SDL_BUTTON_LEFT;
  EXPECT_FALSE(feed.Handle(mouse));
  SDL_Event other = e;
  other.tfinger.fingerId = 8;
  other.type = SDL_FINGERUP;
  EXPECT_FALSE(feed.Handle(other));
  EXPECT_EQ(Input::TouchCount(), 1);

  e.type = SDL_FINGERUP;
  EXPECT_TRUE(feed.Handle(e));
  Input::BeginFrame();
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  Input::BeginFrame();

  // The left mouse button acts as the finger, scaled to drawable pixels.
  mouse.button.which = 0;
  mouse.button.x = 100;
  mouse.button.y = 40;
  EXPECT_TRUE(feed.Handle(mouse, 2.0f));
  EXPECT_EQ(Input::FirstTouch()->Position, Vec2(200, 80));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 110;
  motion.motion.y = 40;
  Input::BeginFrame();
  EXPECT_TRUE(feed.Handle(motion, 2.0f));
  EXPECT_EQ(Phase(), TouchPhase::Moved);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(feed.Handle(focus));
  EXPECT_EQ(Phase(), TouchPhase::Canceled);
}
