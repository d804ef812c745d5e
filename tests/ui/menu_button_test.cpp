#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_widget.h"
#include "looks/menu_button.h"
#include "ui_test_helpers.h"

using namespace engine;

namespace {
constexpr Color Base{0.5f, 0.5f, 1.0f, 1.0f};

class MenuButtonTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    button.Colors.NormalColor = {1.0f, 0.9f, 0.8f, 1.0f};
    button.Colors.HighlightedColor = {0.9f, 0.8f, 0.7f, 1.0f};
    button.Colors.PressedColor = {0.5f, 0.4f, 0.3f, 1.0f};
    button.Colors.DisabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    button.Colors.ColorMultiplier = 1.5f;
    label.Color = Base;
  }

  Color Expected(const Color& transition) const { return Base * transition * button.Colors.ColorMultiplier; }

  Canvas canvas;
  Button& button = canvas.AddChild<Button>("Play");
  TextWidget& label = button.AddChild<TextWidget>("Label");
};
}  // namespace

TEST_F(MenuButtonTest, LabelTintFollowsTheTable) {
  struct Moment {
    const char* Name;
    std::function<void(Button&, MenuButton&)> Happen;
    Color ColorBlock::*WhenInteractable;
  };
  const std::vector<Moment> moments = {
      {"enabled", [](Button& b, MenuButton&) { b.SetActive(false); b.SetActive(true); }, &ColorBlock::NormalColor},
      {"enter", [](Button& b, MenuButton&) { b.PointerEnter(); }, &ColorBlock::HighlightedColor},
      {"down", [](Button& b, MenuButton&) { b.PointerDown(); }, &ColorBlock::PressedColor},
      {"up", [](Button& b, MenuButton&) { b.PointerUp(); }, &ColorBlock::HighlightedColor},
      {"exit", [](Button& b, MenuButton&) { b.PointerExit(); }, &ColorBlock::NormalColor},
      {"state change seen in a frame",
       [](Button& b, MenuButton& m) {
         b.Interactable = !b.Interactable;
         m.OnFrame(0.016f);
         b.Interactable = !b.Interactable;
         m.OnFrame(0.016f);
       },
       &ColorBlock::NormalColor},
  };
  MenuButton& menu = MenuButton::Attach(button);
  ASSERT_EQ(menu.Label(), &label);
  for (bool interactable : {true, false}) {
    button.Interactable = interactable;
    menu.OnFrame(0.016f);
    for (const Moment& m : moments) {
      label.Color = Color{9, 9, 9, 9};
      m.Happen(button, menu);
      const Color& transition = interactable ? button.Colors.*m.WhenInteractable : button.Colors.DisabledColor;
      EXPECT_EQ(label.Color, Expected(transition)) << m.Name << (interactable ? " (interactable)" : " (disabled)");
    }
  }
}

TEST_F(MenuButtonTest, CreationRecordsTheBaseColourAndTintsAtOnce) {
  button.Interactable = false;
  MenuButton::Attach(button);
  EXPECT_EQ(label.Color, Expected(button.Colors.DisabledColor));
}

TEST_F(MenuButtonTest, DisabledUnderThePointerThenEnabledGivesPlainTints) {
  MenuButton& menu = MenuButton::Attach(button);
  button.PointerEnter();
  EXPECT_EQ(label.Color, Expected(button.Colors.HighlightedColor));

  button.Interactable = false;
  EXPECT_EQ(label.Color, Expected(button.Colors.HighlightedColor));  // recoloured in the frame
  menu.OnFrame(0.016f);
  EXPECT_EQ(label.Color, Expected(button.Colors.DisabledColor));

  button.Interactable = true;
  menu.OnFrame(0.016f);
  EXPECT_EQ(label.Color, Expected(button.Colors.NormalColor));
  menu.OnFrame(0.016f);
  EXPECT_EQ(label.Color, Expected(button.Colors.NormalColor));
  button.PointerExit();
  button.PointerEnter();
  EXPECT_EQ(label.Color, Expected(button.Colors.HighlightedColor));
  // Frames without a state change leave the pointer's tint alone.
  for (int i = 0; i < 3; ++i) menu.OnFrame(0.016f);
  EXPECT_EQ(label.Color, Expected(button.Colors.HighlightedColor));
}

TEST_F(MenuButtonTest, HiddenMenuButtonIgnoresPointerEvents) {
  MenuButton& menu = MenuButton::Attach(button);
  menu.SetActive(false);
  button.PointerDown();
  EXPECT_EQ(label.Color, Expected(button.Colors.NormalColor));
}

TEST_F(MenuButtonTest, ButtonWithoutLabelIsReportedAndHarmless) {
  Button& bare = canvas.AddChild<Button>("Bare");
  LogCapture log;
  MenuButton& menu = MenuButton::Attach(bare);
  EXPECT_EQ(menu.Label(), nullptr);
  EXPECT_TRUE(log.Contains("Bare"));
  bare.PointerEnter();
  bare.Interactable = false;
  menu.OnFrame(0.016f);
}
