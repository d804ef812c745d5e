#include "minigames/mini_game_hud.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "looks/hud_widgets.h"
#include "minigames/mini_game_scene_manager.h"
#include "minigames/pin_diagram.h"
#include "session/game_manager.h"

using namespace hud;

namespace {

void AddExtraBallsMenu(engine::GameObject& canvas, MiniGameSceneManager& c) {
  auto& menu = canvas.AddChild<engine::Widget>("ExtraBallsMenu");
  menu.Stretch();
  AddPanel(menu, "ExtraBallsMenuShade", {0, 0, 0, 0.6f});
  auto& page = menu.AddChild<engine::Widget>("ExtraBallsMenuPage");
  page.Place(Center, {0, 0}, {860, 700});
  AddPanel(page, "ExtraBallsMenuPanel", Panel);
  AddText(page, "ExtraBallsMenuTitle", "Out of Balls!", TopCenter, {0, 50}, {860, 100}, 72, Gold, true);
  AddText(page, "ExtraBallsMenuText", "Take 5 extra balls and keep going?", TopCenter, {0, 170}, {820, 80}, 42, Cream);
  AddText(page, "ExtraBallsMenuNote", "(once per game)", TopCenter, {0, 240}, {820, 60}, 34, Sky);
  AddButton(page, "ExtraBallsMenuAcceptButton", "+5 Balls", TopCenter, {0, 350}, {520, 120},
            [&c] { c.OnExtraBallsMenuAcceptButtonClicked(); });
  AddButton(page, "ExtraBallsMenuCancelButton", "No Thanks", TopCenter, {0, 510}, {520, 120},
            [&c] { c.OnExtraBallsMenuCancelButtonClicked(); });
  menu.SetActive(false);
  c.ExtraBallsMenu = &menu;
}

void AddGameEndMenu(engine::GameObject& canvas, MiniGameSceneManager& c) {
  auto& menu = canvas.AddChild<engine::Widget>("GameEndMenu");
  menu.Place({0.5f, 0.62f}, {0, 0}, {760, 300});
  AddButton(menu, "GameEndMenuTryAgainButton", "Try Again", TopCenter, {0, 0}, {520, 120},
            [&c] { c.OnGameEndMenuTryAgainButtonClicked(); });
  AddButton(menu, "GameEndMenuQuitButton", "Quit", TopCenter, {0, 150}, {520, 120},
            [&c] { c.OnGameEndMenuQuitButtonClicked(); });
  menu.SetActive(false);
  c.GameEndMenu = &menu;
}

}  // namespace

MiniGameHudParts BuildMiniGameHud(engine::GameObject& parent, MiniGameSceneManager& c,
                                  const MiniGameHudOptions& options) {
  parent.AddChild<engine::EventSystem>("EventSystem");
  auto& canvas = parent.AddChild<engine::Canvas>("Canvas");
  MiniGameHudParts parts;

  // The stage and the balls left, over the top corners.
  auto& status = canvas.AddChild<engine::Widget>("Status");
  status.Place(TopCenter, {0, 16}, {1040, 120});
  AddPanel(status, "StatusPanel", Panel);
  AddText(status, "StageTitleText", "Stage", TopLeft, {24, 10}, {200, 100}, 40, Sky, false, engine::TextAnchor::MiddleLeft);
  c.StageValueText = &AddText(status, "StageValueText", "1/1", TopLeft, {160, 10}, {260, 100}, 56, Cream, true,
                              engine::TextAnchor::MiddleLeft);
  AddText(status, "BallsLeftTitleText", "Balls", TopRight, {-160, 10}, {200, 100}, 40, Sky, false,
          engine::TextAnchor::MiddleRight);
  c.BallsLeftValueText = &AddText(status, "BallsLeftValueText", "0", TopRight, {-24, 10}, {120, 100}, 56, Gold, true,
                                  engine::TextAnchor::MiddleRight);

  // The stage's name under the status bar, and the hint over the lane while the player aims.
  c.StageNameText = &AddText(canvas, "StageNameText", "", TopCenter, {0, 146}, {700, 70}, 56, Gold, true);
  c.StageHintText = &AddBackedText(canvas, "StageHintText", {0.5f, 0.58f}, {0, 0}, {1000, 70}, 48, Cream);
  c.StageHintText->SetActive(false);
  if (options.HasOilPatternText) {
    parts.OilPatternText = &AddText(canvas, "OilPatternText", "", TopCenter, {0, 222}, {700, 50}, 34, Sky);
  }
  if (options.HasLeaveDiagram) {
    // Top left, under the stage number; the pause button keeps the top right.
    auto& diagram = canvas.AddChild<PinDiagram>("LeaveDiagram");
    diagram.Place(TopLeft, {40, 156}, diagram.SizeDelta);
    parts.LeaveDiagram = &diagram;
    parts.BallResultText = &AddBackedText(canvas, "BallResultText", {0.5f, 0.42f}, {0, 0}, {1000, 90}, 72, Gold);
    parts.BallResultText->SetActive(false);
  }

  // The in-play controls, kept to the edges so the ball's column stays free for the swing.
  c.PauseButton = &AddButton(canvas, "PauseButton", "II", TopRight, {-24, 156}, {130, 96},
                             [&c] { c.OnPauseButtonClicked(); }, 48);
  c.ChangeViewButton = &AddButton(canvas, "ChangeViewButton", "View", BottomRight, {-24, -24}, {200, 100},
                                  [&c] { c.OnChangeViewButtonClicked(); });
  ChangeBallButtonsParts ballButtons = AddChangeBallButtons(canvas, [&c](int i) { c.OnChangeBallButtonClicked(i); });
  c.ChangeBallButtons.assign(ballButtons.Buttons.begin(), ballButtons.Buttons.end());
  c.ChangeBallButtonsParent = ballButtons.Parent;
  c.ControlIndicators = &AddControlIndicators(canvas);
  for (engine::GameObject* control : {c.PauseButton, c.ChangeViewButton, c.ChangeBallButtonsParent, c.ControlIndicators}) {
    control->SetActive(false);
  }

  if (options.OnSkipToNextBall) {
    engine::Button& skip = AddButton(canvas, "SkipToNextBallButton", "Next Ball \xC2\xBB", BottomCenter, {0, -40},
                                     {360, 110}, options.OnSkipToNextBall);
    skip.SetActive(false);
    parts.SkipToNextBallButton = &skip;
  }
  if (options.OnGiveUp) {
    engine::Button& giveUp =
        AddButton(canvas, "GiveUpButton", "Give Up", BottomCenter, {0, -40}, {360, 110}, options.OnGiveUp);
    giveUp.SetActive(false);
    parts.GiveUpButton = &giveUp;
  }

  c.StartEffect = &AddEffect(canvas, "StartEffect", options.StartText, 0.3f, 100, Gold);
  c.ClearedEffect = &AddEffect(canvas, "ClearedEffect", "Stage Cleared!", 0.3f, 110, Gold);
  c.FinishEffect = &AddEffect(canvas, "FinishEffect", "Game Over", 0.3f, 110, Gold);
  c.WinEffect = &AddEffect(canvas, "WinEffect", "All Stages Cleared!", 0.3f, 96, Gold);
  c.LoseEffect = &AddEffect(canvas, "LoseEffect", "Out of Balls", 0.3f, 110, Sky);

  AddExtraBallsMenu(canvas, c);
  AddGameEndMenu(canvas, c);
  PauseMenuHandlers handlers = PauseMenuHandlersFor(c);
  PauseMenuParts pause = AddPauseMenu(canvas, handlers);
  c.PauseMenu = pause.Menu;
  c.PauseMenuMainPage = pause.MainPage;
  c.PauseMenuRestartConfirmationPage = pause.RestartConfirmationPage;
  c.PauseMenuQuitConfirmationPage = pause.QuitConfirmationPage;

  // The game's name stays on the black as it fades, so the opening never shows black alone.
  BlackOverlayParts overlay = AddBlackOverlay(canvas, options.Title);
  c.BlackOverlay = overlay.Overlay;
  c.BlackOverlayAnimator = overlay.Animator;
  return parts;
}

void ShowMiniGameCannotStartPage(engine::GameObject& parent, const std::string& gameTitle) {
  engine::GameObject* canvas = parent.FindChild("Canvas");
  if (canvas == nullptr) canvas = &parent.AddChild<engine::Canvas>("Canvas");
  // There is no stage or ball count to tell.
  if (engine::GameObject* status = canvas->FindChild("Status")) status->SetActive(false);
  auto& page = canvas->AddChild<engine::Widget>("CannotStartPage");
  page.Stretch();
  AddPanel(page, "CannotStartPageShade", {0, 0, 0, 0.75f});
  auto& panel = page.AddChild<engine::Widget>("CannotStartPagePanel");
  panel.Place(Center, {0, 0}, {900, 560});
  AddPanel(panel, "CannotStartPagePanelFace", Panel);
  AddText(panel, "CannotStartPageTitle", gameTitle + " Cannot Start", TopCenter, {0, 50}, {860, 100}, 64, Gold, true);
  engine::TextWidget& text =
      AddText(panel, "CannotStartPageText", "Its stage files are missing or damaged. Reinstalling the game restores them.",
              TopCenter, {0, 170}, {800, 170}, 40, Cream);
  text.WordWrap = true;
  AddButton(panel, "CannotStartPageMainMenuButton", "Main Menu", TopCenter, {0, 390}, {520, 120},
            [] { GameManager::Instance().ShowMainMenu(); });
  GameManager::Instance().IsPaused = true;
}
