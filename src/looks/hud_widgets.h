// The pieces every in-play interface is laid out from: texts, banners, buttons, panels, the
// pause menu with its two confirmation pages, the control hints and the black overlay. The
// layout is made for a portrait phone (1080 × 1920 reference units) and scales with the screen.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "looks/look_names.h"

namespace engine {
class Button;
class FadeAnimator;
class GameObject;
class ImageWidget;
class CanvasGroup;
}  // namespace engine

namespace hud {

using engine::Color;
using engine::Vec2;

inline constexpr Vec2 TopCenter{0.5f, 0};
inline constexpr Vec2 TopLeft{0, 0};
inline constexpr Vec2 TopRight{1, 0};
inline constexpr Vec2 BottomLeft{0, 1};
inline constexpr Vec2 BottomRight{1, 1};
inline constexpr Vec2 BottomCenter{0.5f, 1};
inline constexpr Vec2 Center{0.5f, 0.5f};

inline constexpr Color Gold{1.0f, 0.83f, 0.25f};
inline constexpr Color Cream{1.0f, 0.97f, 0.9f};
inline constexpr Color Crimson{0.95f, 0.25f, 0.25f};
inline constexpr Color Sky{0.55f, 0.82f, 1.0f};
inline constexpr Color Panel{0.05f, 0.06f, 0.1f, 0.72f};
// Opaque: nothing behind a button may show through its face, enabled or not.
inline constexpr Color ButtonFace{0.16f, 0.19f, 0.3f, 1.0f};
inline constexpr Color DisabledButtonTint{0.6f, 0.6f, 0.62f, 1.0f};

// Texts and panels are the engine's own (engine/ui), as in the menus.
using engine::AddPanel;
using engine::AddText;

// A shown-and-hidden message across the screen at a share of its height; starts hidden.
engine::TextWidget& AddEffect(engine::GameObject& parent, const std::string& name, const std::string& text,
                              float heightShare, float fontSize, Color color);
engine::Button& AddButton(engine::GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor,
                          Vec2 position, Vec2 size, std::function<void()> onClick, float fontSize = 44);

// A dark band behind a text that comes and goes, sized to what the text says and drawn only
// while the text is shown and not empty: for lines that stand over a busy part of the picture.
// Add it before its text, so that it is drawn first.
class TextBacking : public engine::ImageWidget {
public:
  static constexpr engine::Color BandColor{0.05f, 0.06f, 0.1f, 0.86f};
  static constexpr Vec2 Padding{22, 6};  // units beyond the letters' width and the text's height

  explicit TextBacking(std::string name) : engine::ImageWidget(std::move(name)) {
    RaycastTarget = false;
    Color = Clear();
  }
  const engine::TextWidget* Text = nullptr;

  void OnFrame(float deltaTime) override;

private:
  static constexpr engine::Color Clear() { return {BandColor.r, BandColor.g, BandColor.b, 0}; }
};
// A text with its backing band (both on parent, the band first).
engine::TextWidget& AddBackedText(engine::GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                                  Vec2 size, float fontSize, Color color,
                                  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

// The pause menu: a main page (resume, restart, quit) and the two confirmation pages; starts hidden.
struct PauseMenuHandlers {
  std::function<void()> Resume, Restart, Quit, RestartCancel, RestartConfirm, QuitCancel, QuitConfirm;
};
struct PauseMenuParts {
  engine::Widget* Menu = nullptr;
  engine::Widget* MainPage = nullptr;
  engine::Widget* RestartConfirmationPage = nullptr;
  engine::Widget* QuitConfirmationPage = nullptr;
  engine::Button* RestartButton = nullptr;
  engine::TextWidget* QuitWarningText = nullptr;  // empty unless quitting costs something
};
inline constexpr float PauseMenuPageWidth = 760;
inline constexpr float PauseMenuPageHeight = 600;
// topClearance: the reference units at the top of the screen the pages stay below.
PauseMenuParts AddPauseMenu(engine::GameObject& canvas, const PauseMenuHandlers& handlers, float topClearance = 0);
// The handlers of a controller that has the pause menu's usual On…Clicked operations.
template <class Controller>
PauseMenuHandlers PauseMenuHandlersFor(Controller& c) {
  PauseMenuHandlers h;
  h.Resume = [&c] { c.OnPauseMenuResumeButtonClicked(); };
  h.Restart = [&c] { c.OnPauseMenuRestartButtonClicked(); };
  h.Quit = [&c] { c.OnPauseMenuQuitButtonClicked(); };
  h.RestartCancel = [&c] { c.OnPauseMenuRestartConfirmationPageCancelButtonClicked(); };
  h.RestartConfirm = [&c] { c.OnPauseMenuRestartConfirmationPageRestartButtonClicked(); };
  h.QuitCancel = [&c] { c.OnPauseMenuQuitConfirmationPageCancelButtonClicked(); };
  h.QuitConfirm = [&c] { c.OnPauseMenuQuitConfirmationPageQuitButtonClicked(); };
  return h;
}

// The change-ball buttons in the bottom left corner, one per ball (only the first shown);
// onClick gets the button's index.
struct ChangeBallButtonsParts {
  engine::Widget* Parent = nullptr;
  std::vector<engine::Button*> Buttons;
};
ChangeBallButtonsParts AddChangeBallButtons(engine::GameObject& canvas, const std::function<void(int)>& onClick);
void SetChangeBallButtonLabel(engine::GameObject& button, const std::string& label);
// Each button names its ball by the ball's look, once the player's two looks are known.
template <class ButtonPointer>
void LabelChangeBallButtons(const std::vector<ButtonPointer>& buttons, const std::array<std::string, 2>& ballMaterials) {
  for (std::size_t i = 0; i < buttons.size() && i < ballMaterials.size(); ++i) {
    if (buttons[i] != nullptr) {
      SetChangeBallButtonLabel(*buttons[i], ChangeBallLabel(ballMaterials[i], ballMaterials[1 - i], static_cast<int>(i)));
    }
  }
}

// Where to touch the bowl controls: a hint for each band of the screen.
engine::Widget& AddControlIndicators(engine::GameObject& canvas);

// A round white picture drawn by code on a 64 × 64 square, registered once under name: alpha
// gives its opacity for a distance in pixels from the square's centre (a ring, a dot).
void RegisterRoundPicture(const std::string& name, const std::function<float(float fromCentre)>& alpha);

// The black that fades out as each game starts ("FadeOut"); drawn over everything added before.
struct BlackOverlayParts {
  engine::CanvasGroup* Overlay = nullptr;
  engine::FadeAnimator* Animator = nullptr;
};
// title: the game's name, shown on the black (empty: none).
BlackOverlayParts AddBlackOverlay(engine::GameObject& canvas, const std::string& title = "");

}  // namespace hud
