#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/scripted_touch_source.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/toggle.h"
#include "ui_test_helpers.h"

using namespace engine;

namespace {
// A canvas at scale 1 with an event system, driven frame by frame from a touch script.
class EventSystemTest : public UiTest {
protected:
  GameObject root{"Root"};
  Canvas& canvas = root.AddChild<Canvas>();
  EventSystem& events = root.AddChild<EventSystem>();
  ScriptedTouchSource touches;
  double now = 0;

  Button& AddButton(const std::string& name, UiRect rect, std::vector<std::string>& log) {
    auto& button = canvas.AddChild<Button>(name);
    button.AnchorMin = button.AnchorMax = button.Pivot = {0, 0};
    button.AnchoredPosition = {rect.X, rect.Y};
    button.SizeDelta = {rect.Width, rect.Height};
    button.OnPointerEnter.AddListener([&log, name] { log.push_back(name + " enter"); });
    button.OnPointerDown.AddListener([&log, name] { log.push_back(name + " down"); });
    button.OnPointerUp.AddListener([&log, name] { log.push_back(name + " up"); });
    button.OnPointerExit.AddListener([&log, name] { log.push_back(name + " exit"); });
    button.OnClick.AddListener([&log, name] { log.push_back(name + " click"); });
    return button;
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
      now += 1.0 / 60;
      Input::BeginFrame();
      touches.Update(now);
      events.Process({&root});
    }
  }
};
}  // namespace

TEST_F(EventSystemTest, TapSendsEnterDownUpClickExit) {
  std::vector<std::string> log;
  AddButton("Play", {100, 100, 300, 120}, log);
  touches.AddTap(0.05, {200, 150});
  RunFrames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"Play enter", "Play down", "Play up", "Play click", "Play exit"}));
}

TEST_F(EventSystemTest, ReleasingOffTheButtonDoesNotClick) {
  std::vector<std::string> log;
  AddButton("Play", {100, 100, 300, 120}, log);
  touches.AddStroke({{0.05, {200, 150}}, {0.10, {200, 600}}, {0.15, {200, 600}}});
  RunFrames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"Play enter", "Play down", "Play exit", "Play up"}));
}

TEST_F(EventSystemTest, TopmostWidgetTakesTheTouchAndLabelsPassItToTheirButton) {
  std::vector<std::string> log;
  AddButton("Below", {0, 0, 500, 500}, log);
  Button& above = AddButton("Above", {100, 100, 100, 100}, log);
  auto& label = above.AddChild<TextWidget>();
  label.Stretch();
  label.RaycastTarget = true;  // even a touchable label hands the touch to its button
  touches.AddTap(0.05, {150, 150});
  touches.AddTap(0.50, {400, 400});
  RunFrames(60);
  EXPECT_EQ(log, (std::vector<std::string>{"Above enter", "Above down", "Above up", "Above click", "Above exit",
                                           "Below enter", "Below down", "Below up", "Below click", "Below exit"}));
}

TEST_F(EventSystemTest, HigherSortOrderCanvasIsOnTop) {
  std::vector<std::string> log;
  AddButton("Game", {0, 0, 500, 500}, log);
  auto& menu = root.AddChild<Canvas>("Menu");
  auto& cover = menu.AddChild<ImageWidget>("Cover");
  cover.Stretch();

  // Equal orders keep tree order: the later canvas covers the button.
  EXPECT_EQ(EventSystem::HitTest({&root}, {100, 100}), &cover);
  // A greater order lifts the earlier canvas over the later one.
  canvas.SortOrder = 10;
  EXPECT_EQ(EventSystem::ReceiverOf(EventSystem::HitTest({&root}, {100, 100}))->Name(), "Game");
  canvas.SortOrder = 0;
  menu.SortOrder = 5;
  touches.AddTap(0.05, {100, 100});
  RunFrames(20);
  EXPECT_TRUE(log.empty());

  // A transparent or pass-through cover lets the touch reach the button.
  cover.Color.a = 0;
  EXPECT_EQ(EventSystem::ReceiverOf(EventSystem::HitTest({&root}, {100, 100}))->Name(), "Game");
  cover.Color.a = 1;
  cover.RaycastTarget = false;
  EXPECT_EQ(EventSystem::ReceiverOf(EventSystem::HitTest({&root}, {100, 100}))->Name(), "Game");
}

TEST_F(EventSystemTest, DisabledButtonGetsPointerEventsButNoClick) {
  std::vector<std::string> log;
  Button& button = AddButton("Daily", {100, 100, 300, 120}, log);
  button.Interactable = false;
  touches.AddTap(0.05, {200, 150});
  RunFrames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"Daily enter", "Daily down", "Daily up", "Daily exit"}));
  EXPECT_EQ(button.TintColor(), button.Colors.DisabledColor);
}

TEST_F(EventSystemTest, HiddenButtonIsSkippedAndForgottenWhileHeld) {
  std::vector<std::string> log;
  Button& button = AddButton("Pause", {100, 100, 300, 120}, log);
  button.SetActive(false);
  touches.AddTap(0.05, {200, 150});
  RunFrames(20);
  EXPECT_TRUE(log.empty());

  button.SetActive(true);
  touches.AddStroke({{now + 0.02, {200, 150}}, {now + 0.3, {200, 150}}});
  RunFrames(6);
  EXPECT_TRUE(button.IsPointerDown());
  button.SetActive(false);  // hidden under the finger: no up, click or exit reaches it
  EXPECT_FALSE(button.IsPointerDown());
  RunFrames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"Pause enter", "Pause down"}));
}

TEST_F(EventSystemTest, ClickHandlerMayDestroyTheButton) {
  std::vector<std::string> log;
  Button& button = AddButton("Quit", {100, 100, 300, 120}, log);
  button.OnClick.AddListener([&] { canvas.DetachChild(button); });
  touches.AddTap(0.05, {200, 150});
  RunFrames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"Quit enter", "Quit down", "Quit up", "Quit click"}));
  EXPECT_EQ(canvas.Children().size(), 0u);
}

TEST_F(EventSystemTest, ButtonTintFollowsHoverAndPress) {
  std::vector<std::string> log;
  Button& button = AddButton("Play", {100, 100, 300, 120}, log);
  button.Colors.ColorMultiplier = 1;
  touches.AddStroke({{0.05, {200, 150}}, {0.20, {200, 600}}, {0.30, {200, 600}}});
  RunFrames(4);
  EXPECT_EQ(button.TintColor(), button.Colors.PressedColor);
  RunFrames(10);
  EXPECT_EQ(button.TintColor(), button.Colors.NormalColor);
}

TEST_F(EventSystemTest, ToggleFlipsOnClickAndReportsEveryChange) {
  auto& toggle = canvas.AddChild<Toggle>("Replay");
  toggle.Place({0, 0}, {0, 0}, {200, 200});
  auto& check = toggle.AddChild<ImageWidget>("Check");
  toggle.Checkmark = &check;
  toggle.SetIsOnWithoutNotify(false);
  std::vector<bool> values;
  toggle.OnValueChanged.AddListener([&](bool on) { values.push_back(on); });

  touches.AddTap(0.05, {50, 50});
  RunFrames(20);
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(check.IsActiveSelf());
  toggle.SetIsOn(true);  // no change, no report
  toggle.SetIsOn(false);
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_EQ(values, (std::vector<bool>{true, false}));

  toggle.Interactable = false;
  touches.AddTap(now + 0.05, {50, 50});
  RunFrames(20);
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(values.size(), 2u);
}

TEST_F(EventSystemTest, SceneEventSystemRunsInTheMainLoop) {
  Engine& engine = Engine::Instance();
  engine.Reset();  // a fresh engine has the default screen; this test taps a portrait one
  Input::SetScreenSize(1080, 1920);
  int clicks = 0;
  ScriptedTouchSource script;
  script.AddTap(0.1, {540, 960});
  engine.RegisterScene("Menu", [&](Scene& scene) {
    // Headless frames begin the input frame themselves; scripted touches are fed right after.
    scene.AddFrameStartCallback([&](float) { script.Update(engine.GetTime().RealTimeSinceStartup); });
    auto& menuCanvas = scene.Root().AddChild<Canvas>();
    auto& button = menuCanvas.AddChild<Button>("Start");
    button.Place({0.5f, 0.5f}, {0, 0}, {400, 200});
    button.OnClick.AddListener([&] { ++clicks; });
    scene.Root().AddChild<EventSystem>();
  });
  engine.LoadScene("Menu");
  for (int frame = 1; frame <= 30; ++frame) engine.RunFrame(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  engine.Reset();
}
