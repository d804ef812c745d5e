// The interface of a stage mini-game: stage and balls-left texts, the in-play buttons, the
// banners, the skip and give-up buttons (where the game has them), the extra-balls offer, the
// game-end menu, the pause menu and the black overlay. Fills the controller's scene values and
// binds every button to its handler.
#pragma once
#include <functional>
#include <string>

namespace engine {
class GameObject;
class TextWidget;
}  // namespace engine
class MiniGameSceneManager;

struct MiniGameHudParts {
  engine::GameObject* SkipToNextBallButton = nullptr;
  engine::GameObject* GiveUpButton = nullptr;
  engine::TextWidget* OilPatternText = nullptr;
  class PinDiagram* LeaveDiagram = nullptr;
  engine::TextWidget* BallResultText = nullptr;
};

struct MiniGameHudOptions {
  const char* StartText = "Ready!";
  const char* Title = "";  // the game's name, on the opening black
  // Skip and give-up buttons, bound to these handlers; none when empty.
  std::function<void()> OnSkipToNextBall;
  std::function<void()> OnGiveUp;
  // The caption with the oil pattern's name, under the status bar.
  bool HasOilPatternText = false;
  // A picture of the pins left standing and a line after each ball saying how it went.
  bool HasLeaveDiagram = false;
};

MiniGameHudParts BuildMiniGameHud(engine::GameObject& parent, MiniGameSceneManager& controller,
                                  const MiniGameHudOptions& options);

// In place of a game whose stage files cannot be read: a page that says the mini-game cannot
// start, with a button back to the main menu. The controls stay paused, so no ball is bowled.
void ShowMiniGameCannotStartPage(engine::GameObject& parent, const std::string& gameTitle);
