#include "looks/hud_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/image.h"
#include "engine/render/material_library.h"
#include "engine/ui/button.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/widget.h"
#include "looks/menu_button.h"

namespace hud {

using engine::GameObject;
using engine::TextWidget;

TextWidget& AddEffect(GameObject& parent, const std::string& name, const std::string& text, float heightShare,
                      float fontSize, Color color) {
  TextWidget& effect = AddText(parent, name, text, {0.5f, heightShare}, {0, 0}, {1000, fontSize * 1.4f}, fontSize,
                               color, true);
  effect.SetActive(false);
  return effect;
}

engine::Button& AddButton(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor,
                          Vec2 position, Vec2 size, std::function<void()> onClick, float fontSize) {
  auto& button = parent.AddChild<engine::Button>(name);
  button.Place(anchor, position, size);
  button.Color = ButtonFace;
  button.Colors.DisabledColor = DisabledButtonTint;
  AddText(button, name + "Label", label, Center, {0, 0}, size, fontSize, Cream, true);
  MenuButton::Attach(button);
  button.OnClick.AddListener(std::move(onClick));
  return button;
}

void TextBacking::OnFrame(float) {
  if (Text == nullptr || !Text->IsActiveInHierarchy() || Text->Text.empty()) {
    Color = Clear();
    return;
  }
  const engine::TextLayout& layout = Text->Layout();
  const float unit = Text->PixelsPerUnit();
  if (layout.Vertices.empty() || unit <= 0) {
    Color = Clear();
    return;
  }
  float left = layout.Vertices.front().Position.x, right = left;
  for (const engine::GlyphVertex& v : layout.Vertices) {
    left = std::min(left, v.Position.x);
    right = std::max(right, v.Position.x);
  }
  // The band's middle: the letters' middle across (vertices are pixels from the text's pivot),
  // the text box's middle up and down.
  AnchorMin = Text->AnchorMin;
  AnchorMax = Text->AnchorMax;
  Pivot = {0.5f, 0.5f};
  AnchoredPosition = {Text->AnchoredPosition.x + (left + right) / 2 / unit,
                      Text->AnchoredPosition.y + (0.5f - Text->Pivot.y) * Text->SizeDelta.y};
  SizeDelta = {(right - left) / unit + 2 * Padding.x, Text->SizeDelta.y + 2 * Padding.y};
  Color = BandColor;
}

TextWidget& AddBackedText(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                          float fontSize, Color color, engine::TextAnchor alignment) {
  auto& backing = parent.AddChild<TextBacking>(name + "Backing");
  TextWidget& text = AddText(parent, name, "", anchor, position, size, fontSize, color, true, alignment);
  backing.Text = &text;
  return text;
}

PauseMenuParts AddPauseMenu(GameObject& canvas, const PauseMenuHandlers& h, float topClearance) {
  auto& menu = canvas.AddChild<engine::Widget>("PauseMenu");
  menu.Stretch();
  AddPanel(menu, "PauseMenuShade", {0, 0, 0, 0.65f});  // catches every touch while open
  // The pages stand in the room below what must stay readable (the scoreboards): a landscape
  // screen is 1080 units high, so a page of PauseMenuPageHeight fits below two boards.
  auto& area = menu.AddChild<engine::Widget>("PauseMenuPageArea");
  area.Stretch(0, topClearance, 0, 0);

  auto page = [&](const char* name, const char* title) -> engine::Widget& {
    auto& p = area.AddChild<engine::Widget>(name);
    p.Place(Center, {0, 0}, {PauseMenuPageWidth, PauseMenuPageHeight});
    AddText(p, std::string(name) + "Title", title, TopCenter, {0, 20}, {PauseMenuPageWidth, 90}, 64, Cream, true);
    return p;
  };
  PauseMenuParts parts;
  engine::Widget& main = page("PauseMenuMainPage", "Paused");
  AddButton(main, "PauseMenuResumeButton", "Resume", TopCenter, {0, 140}, {520, 110}, h.Resume);
  parts.RestartButton = &AddButton(main, "PauseMenuRestartButton", "Restart", TopCenter, {0, 270}, {520, 110}, h.Restart);
  AddButton(main, "PauseMenuQuitButton", "Quit", TopCenter, {0, 400}, {520, 110}, h.Quit);

  engine::Widget& restart = page("PauseMenuRestartConfirmationPage", "Restart this game?");
  AddButton(restart, "PauseMenuRestartConfirmationPageCancelButton", "Cancel", TopCenter, {0, 300}, {520, 110},
            h.RestartCancel);
  AddButton(restart, "PauseMenuRestartConfirmationPageRestartButton", "Restart", TopCenter, {0, 440}, {520, 110},
            h.RestartConfirm);
  restart.SetActive(false);

  engine::Widget& quit = page("PauseMenuQuitConfirmationPage", "Quit to the main menu?");
  // What quitting costs, when it costs something (the controller fills it as the page opens).
  engine::TextWidget& warning = AddText(quit, "PauseMenuQuitConfirmationWarningText", "", TopCenter, {0, 130},
                                        {PauseMenuPageWidth - 20, 150}, 38, Gold, true);
  warning.WordWrap = true;
  AddButton(quit, "PauseMenuQuitConfirmationPageCancelButton", "Cancel", TopCenter, {0, 300}, {520, 110}, h.QuitCancel);
  AddButton(quit, "PauseMenuQuitConfirmationPageQuitButton", "Quit", TopCenter, {0, 440}, {520, 110}, h.QuitConfirm);
  quit.SetActive(false);

  menu.SetActive(false);
  parts.Menu = &menu;
  parts.MainPage = &main;
  parts.RestartConfirmationPage = &restart;
  parts.QuitConfirmationPage = &quit;
  parts.QuitWarningText = &warning;
  return parts;
}

ChangeBallButtonsParts AddChangeBallButtons(GameObject& canvas, const std::function<void(int)>& onClick) {
  ChangeBallButtonsParts parts;
  auto& ballButtons = canvas.AddChild<engine::Widget>("ChangeBallButtons");
  ballButtons.Place(BottomLeft, {24, -24}, {300, 100});
  for (int i = 0; i < 2; ++i) {
    engine::Button& button = AddButton(ballButtons, "ChangeBallButton" + std::to_string(i + 1),
                                       "Ball " + std::to_string(i + 1), Center, {0, 0}, {300, 100},
                                       [onClick, i] { onClick(i); }, 34);
    button.SetActive(i == 0);
    parts.Buttons.push_back(&button);
  }
  parts.Parent = &ballButtons;
  return parts;
}

void SetChangeBallButtonLabel(engine::GameObject& button, const std::string& label) {
  if (auto* text = dynamic_cast<TextWidget*>(button.FindDescendant(button.Name() + "Label"))) text->Text = label;
}

engine::Widget& AddControlIndicators(GameObject& canvas) {
  auto& hints = canvas.AddChild<engine::Widget>("ControlIndicators");
  hints.Stretch();
  const Color hint{1, 1, 1, 0.55f};
  AddText(hints, "DirectionIndicator", "\xC2\xAB  Aim  \xC2\xBB", {0.5f, 0.5f}, {0, 0}, {600, 60}, 36, hint);
  AddText(hints, "LeftSpinIndicator", "Spin", {0.16f, 0.72f}, {0, 0}, {240, 60}, 34, hint);
  AddText(hints, "RightSpinIndicator", "Spin", {0.84f, 0.72f}, {0, 0}, {240, 60}, 34, hint);
  AddText(hints, "PositionIndicator", "\xC2\xAB  Stance  \xC2\xBB", {0.5f, 0.93f}, {0, 0}, {600, 60}, 34, hint);
  return hints;
}

void RegisterRoundPicture(const std::string& name, const std::function<float(float fromCentre)>& alpha) {
  engine::MaterialLibrary& library = engine::Engine::Instance().Materials();
  if (library.Has(name)) return;
  engine::MaterialDescription picture;
  picture.MakeImage = [alpha] {
    constexpr int Size = 64;
    engine::Image image(Size, Size);
    for (int y = 0; y < Size; ++y) {
      for (int x = 0; x < Size; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - Size / 2.0f, dy = static_cast<float>(y) + 0.5f - Size / 2.0f;
        image.SetLinear(x, y, {1, 1, 1}, alpha(std::sqrt(dx * dx + dy * dy)));
      }
    }
    return image;
  };
  library.Register(name, picture);
}

BlackOverlayParts AddBlackOverlay(GameObject& canvas, const std::string& title) {
  auto& overlay = canvas.AddChild<engine::CanvasGroup>("BlackOverlay");
  AddPanel(overlay, "BlackOverlayImage", Color::Black());
  if (!title.empty()) AddText(overlay, "BlackOverlayTitleText", title, Center, {0, 0}, {1000, 120}, 80, Gold, true);
  auto& animator = overlay.AddChild<engine::FadeAnimator>(overlay, "BlackOverlayAnimator");
  animator.SetClip("FadeOut", {1, 0, 0.5f});
  overlay.SetActive(false);
  return {&overlay, &animator};
}

}  // namespace hud
