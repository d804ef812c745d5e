#include "gameplay/bowling_hud.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/render/image.h"
#include "engine/render/material_library.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget.h"
#include "gameplay/aim_guide.h"
#include "gameplay/game_play_scene_manager.h"
#include "gameplay/shot_tracking_card.h"
#include "looks/hud_widgets.h"
#include "looks/menu_button.h"
#include "scoring/scoreboard.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::TextWidget;
using engine::Vec2;

using namespace hud;

// Nearly opaque: blended in linear light, a quarter of a bright masking unit behind a cell
// shows through as a picture.
constexpr Color ScoreboardCell{0.05f, 0.06f, 0.1f, 1.0f};
constexpr Color ScoreboardBacking{0.015f, 0.018f, 0.03f, 1.0f};
constexpr Color SummaryBacking{0.06f, 0.07f, 0.11f, 1.0f};

// Scoreboard cells: nine frames of 100 units and the wider final frame.
constexpr float FrameCellWidth = 100;
constexpr float FinalFrameCellWidth = 140;
constexpr float BoardHeight = 124;
// Each board carries its player's name on a strip above it.
constexpr float NameStripHeight = 30;
constexpr float BoardSpacing = 172;
constexpr float BoardsTop = 44;
constexpr float BoardWidth = 9 * FrameCellWidth + FinalFrameCellWidth;
// A ring drawn by code, for the circle the board puts round a split.
constexpr const char* SplitCirclePicture = "SplitCircle";

void RegisterSplitCirclePicture() {
  RegisterRoundPicture(SplitCirclePicture,
                       [](float fromCentre) { return std::clamp(3.0f - std::fabs(fromCentre - 27.0f), 0.0f, 1.0f); });
}

// Where the replay's skip button stands, as a share of the screen's height.
constexpr float SkipReplayButtonHeightShare = 0.6f;

constexpr float BelowBoards(int boardCount) { return BoardsTop + boardCount * BoardSpacing; }

// One player's board: ten cells with the marks on top and the running total below, the split
// circles over the marks, and a bar under the board that marks the player whose turn it is.
void AddScoreboard(GameObject& parent, GamePlaySceneManager& controller, int index) {
  const std::string number = std::to_string(index + 1);
  auto& frame = parent.AddChild<engine::Widget>("ScoreboardFrame" + number);
  frame.Place(TopCenter, {0, BoardsTop + static_cast<float>(index) * BoardSpacing}, {BoardWidth, BoardHeight});
  auto& board = frame.AddChild<Scoreboard>("Scoreboard" + number);
  // One opaque backing under the name strip, the cells and the turn bar, shown and hidden with
  // the board: the masking unit's pictures behind it would otherwise show between the cells and
  // through the name.
  auto& backing = board.AddChild<engine::ImageWidget>("ScoreboardBacking" + number);
  backing.Place(TopLeft, {-4, -NameStripHeight - 6}, {BoardWidth + 4, BoardHeight + NameStripHeight + 18});
  backing.Color = ScoreboardBacking;
  backing.RaycastTarget = false;
  std::vector<engine::Widget*> finalMarks;
  float x = 0;
  for (int f = 0; f < Scoreboard::FrameCount; ++f) {
    const bool isFinal = f == Scoreboard::FrameCount - 1;
    const float width = isFinal ? FinalFrameCellWidth : FrameCellWidth;
    auto& cell = board.AddChild<engine::ImageWidget>("Frame" + std::to_string(f + 1));
    cell.Place(TopLeft, {x, 0}, {width - 4, BoardHeight});
    cell.Color = ScoreboardCell;
    cell.RaycastTarget = false;
    AddText(cell, "FrameNumber", std::to_string(f + 1), TopLeft, {6, 2}, {40, 24}, 20, Sky, false,
            engine::TextAnchor::UpperLeft);
    TextWidget& marks = AddText(cell, "ShotScores", "", TopCenter, {0, 20}, {width - 8, 50}, 36, Cream, true);
    TextWidget& total = AddText(cell, "FrameScore", "", TopCenter, {0, 70}, {width - 8, 50}, 38, Gold, true);
    board.ShotScoresTexts.push_back(&marks);
    board.FrameScoreTexts.push_back(&total);
    const int circles = isFinal ? 3 : 1;
    for (int c = 0; c < circles; ++c) {
      auto& circle = marks.AddChild<engine::ImageWidget>("SplitCircle" + std::to_string(c + 1));
      circle.Place(Center, {0, 0}, {50, 50});
      circle.TextureName = SplitCirclePicture;
      circle.Color = Crimson;
      circle.RaycastTarget = false;
      circle.SetActive(false);
      if (isFinal) {
        finalMarks.push_back(&circle);
      } else {
        board.SplitCircles.push_back(&circle);
      }
    }
    x += width;
  }
  for (engine::Widget* circle : finalMarks) board.SplitCircles.push_back(circle);

  TextWidget& name = AddText(board, "ScoreboardNameText" + number, "", TopLeft, {6, -NameStripHeight - 2},
                             {BoardWidth - 12, NameStripHeight}, 26, Sky, true, engine::TextAnchor::MiddleLeft);
  controller.ScoreboardNameTexts.push_back(&name);

  auto& arrow = frame.AddChild<engine::ImageWidget>("ScoreboardPlayerArrow" + number);
  arrow.Place(TopLeft, {0, BoardHeight + 2}, {BoardWidth - 4, 8});
  arrow.Color = Gold;
  arrow.RaycastTarget = false;
  arrow.SetActive(false);

  controller.Scoreboards.push_back(&board);
  controller.ScoreboardPlayerArrows.push_back(&arrow);
}

// The pause menu's pages stand below the scoreboards, so the player sees the score while
// deciding whether to quit.
constexpr float PauseMenuGapBelowBoards = 16;

void AddPauseMenu(GameObject& canvas, GamePlaySceneManager& c, int scoreboardCount) {
  PauseMenuHandlers handlers = PauseMenuHandlersFor(c);
  // No mode has more than two players, and boards beyond the players stay hidden.
  const int shownBoards = std::min(scoreboardCount, 2);
  PauseMenuParts parts = hud::AddPauseMenu(canvas, handlers, BelowBoards(shownBoards) + PauseMenuGapBelowBoards);
  engine::Widget& main = *parts.MainPage;
  c.PauseMenuDailyTournamentPromptText = &AddText(main, "PauseMenuDailyTournamentPromptText",
                                                  "Quitting ends today's tournament.",
                                                  TopCenter, {0, 530}, {760, 60}, 34, Cream);
  c.PauseMenuDailySeriesPromptText = &AddText(main, "PauseMenuDailySeriesPromptText", "Quitting ends today's series.",
                                              TopCenter, {0, 530}, {760, 60}, 34, Cream);
  c.PauseMenu = parts.Menu;
  c.PauseMenuMainPage = parts.MainPage;
  c.PauseMenuRestartConfirmationPage = parts.RestartConfirmationPage;
  c.PauseMenuQuitConfirmationPage = parts.QuitConfirmationPage;
  c.PauseMenuQuitConfirmationWarningText = parts.QuitWarningText;
  c.PauseMenuRestartButton = parts.RestartButton;
}

// The game-end screen: one opaque panel low on the screen, below the scoreboards, with the
// result, the new bests, the final score large and the game's strikes, spares and splits, and
// the two buttons in its lower part. Nothing else is drawn over it.
constexpr Vec2 GameEndPanelSize{920, 690};
constexpr Vec2 GameEndPanelPosition{0, -24};  // from the bottom centre of the screen

TextWidget& AddGameEndText(GameObject& panel, const std::string& name, const std::string& text, float top,
                           float fontSize, Color color, bool bold = true) {
  TextWidget& widget = AddText(panel, name, text, TopCenter, {0, top}, {GameEndPanelSize.x - 40, fontSize * 1.3f},
                               fontSize, color, bold);
  widget.SetActive(false);
  return widget;
}

void AddGameEndSummary(GameObject& canvas, GamePlaySceneManager& c) {
  auto& panel = canvas.AddChild<engine::Widget>("GameEndSummary");
  panel.Place(BottomCenter, GameEndPanelPosition, GameEndPanelSize);
  AddPanel(panel, "GameEndSummaryBacking", SummaryBacking);
  // The result: one of these at a time.
  c.WinEffect = &AddGameEndText(panel, "WinEffect", "You Win!", 10, 88, Gold);
  c.LoseEffect = &AddGameEndText(panel, "LoseEffect", "You Lose", 10, 88, Sky);
  c.DrawEffect = &AddGameEndText(panel, "DrawEffect", "Draw", 10, 88, Cream);
  // The event's own line (tournament, online wins, series): one of these at a time.
  c.TitleWonEffect = &AddGameEndText(panel, "TitleWonEffect", "Tournament Champion!", 126, 48, Gold);
  c.EliminatedEffect = &AddGameEndText(panel, "EliminatedEffect", "Eliminated", 126, 48, Crimson);
  c.OnlineVersusPublicMatchWinCountEffectText =
      &AddGameEndText(panel, "OnlineVersusPublicMatchWinCountEffectText", "", 126, 48, Gold);
  c.NewDailySeriesAllTimeBestScoreEffect = &AddGameEndText(panel, "NewDailySeriesAllTimeBestScoreEffect",
                                                           "New Best Series!", 126, 48, Gold);
  // The new best, if any.
  c.NewAllTimeBestScoreEffect =
      &AddGameEndText(panel, "NewAllTimeBestScoreEffect", "New All-Time Best Score!", 188, 44, Gold);
  c.NewTodaysBestScoreEffect =
      &AddGameEndText(panel, "NewTodaysBestScoreEffect", "New Today's Best Score!", 188, 44, Sky);
  AddText(panel, "GameEndScoreCaption", "Final Score", TopCenter, {0, 248}, {600, 36}, 30, Sky);
  c.GameEndScoreText = &AddText(panel, "GameEndScoreText", "", TopCenter, {0, 284}, {600, 130}, 116, Gold, true);
  c.GameEndStatsText = &AddText(panel, "GameEndStatsText", "", TopCenter, {0, 420}, {880, 50}, 34, Cream);
  panel.SetActive(false);
  c.GameEndSummary = &panel;
}

void AddGameEndButtons(GameObject& canvas, GamePlaySceneManager& c) {
  auto& panel = canvas.AddChild<engine::Widget>("GameEndButtons");
  panel.Place(BottomCenter, GameEndPanelPosition, GameEndPanelSize);
  c.GameEndPlayAgainButton = &AddButton(panel, "GameEndPlayAgainButton", "Play Again", TopCenter, {-220, 492},
                                        {400, 110}, [&c] { c.OnGameEndPlayAgainButtonClicked(); });
  AddButton(panel, "GameEndQuitButton", "Quit", TopCenter, {220, 492}, {400, 110},
            [&c] { c.OnGameEndQuitButtonClicked(); });
  c.GameEndDailyTournamentPromptText = &AddText(panel, "GameEndDailyTournamentPromptText",
                                                "Play Again goes on to your next round.",
                                                TopCenter, {0, 618}, {880, 50}, 32, Cream);
  c.GameEndDailySeriesPromptText = &AddText(panel, "GameEndDailySeriesPromptText",
                                            "Play Again goes on to your next game.",
                                            TopCenter, {0, 618}, {880, 50}, 32, Cream);
  panel.SetActive(false);
  c.GameEndButtons = &panel;
}

}  // namespace

void BuildBowlingHud(engine::GameObject& parent, GamePlaySceneManager& c, const BowlingHudOptions& options) {
  RegisterSplitCirclePicture();
  parent.AddChild<engine::EventSystem>("EventSystem");
  auto& canvas = parent.AddChild<engine::Canvas>("Canvas");

  // The boards fade while the ball rolls and the pins fly, so nothing lies over the deck then.
  auto& boards = canvas.AddChild<engine::CanvasGroup>("Scoreboards");
  boards.BlocksRaycasts = false;
  c.ScoreboardsGroup = &boards;
  for (int i = 0; i < options.ScoreboardCount; ++i) AddScoreboard(boards, c, i);

  // Texts under the boards: the opponent or the series on the left, the clock in the middle.
  // The controller moves the opponent's name onto the opponent's board, in place of the board's
  // own name, once it knows which seat that is; this place is only where it starts.
  const float textsTop = BelowBoards(options.ScoreboardCount);
  // Narrow enough to stay left of the game-end panel in landscape.
  c.OpponentNameText = &AddText(canvas, "OpponentNameText", "", TopLeft, {24, textsTop}, {460, 56}, 36, Cream, true,
                                engine::TextAnchor::MiddleLeft);
  c.DailySeriesGameNameText = &AddText(canvas, "DailySeriesGameNameText", "", TopLeft, {24, textsTop}, {640, 56}, 40,
                                       Cream, true, engine::TextAnchor::MiddleLeft);
  c.DailySeriesScoreTitleText = &AddText(canvas, "DailySeriesScoreTitleText", "Series Score:", TopLeft,
                                         {24, textsTop + 60}, {560, 50}, 34, Sky, false, engine::TextAnchor::MiddleLeft);
  c.DailySeriesScoreValueText = &AddText(canvas, "DailySeriesScoreValueText", "", TopLeft, {590, textsTop + 60},
                                         {200, 50}, 38, Gold, true, engine::TextAnchor::MiddleLeft);
  // The online status lines, each on a dark band of its own. The shot clock stands at the left,
  // beside the rack: in landscape the middle of that height is the pin deck, which the player
  // watches while the clock runs.
  c.OpponentStatusText = &AddBackedText(canvas, "OpponentStatusText", TopLeft, {46, textsTop + 60}, {600, 50}, 36, Gold,
                                        engine::TextAnchor::MiddleLeft);
  c.OnlineVersusGameStatusText =
      &AddBackedText(canvas, "OnlineVersusGameStatusText", TopCenter, {0, textsTop + 170}, {1000, 50}, 30, Crimson);
  // The hand-over banner stands in the middle below the status lines, clear of the tracking card
  // in the bottom corner and the boards above.
  c.OnlineVersusHandOverText = &AddBackedText(canvas, "OnlineVersusHandOverText", TopCenter, {0, textsTop + 240},
                                              {1000, 110}, 38, Gold);
  c.OnlineVersusHandOverText->WordWrap = true;
  c.OnlineVersusHandOverText->SetActive(false);
  if (options.HasOilPatternText) {
    c.OilPatternText = &AddText(canvas, "OilPatternText", "", TopRight, {-24, textsTop + 110}, {700, 50}, 34, Sky,
                                false, engine::TextAnchor::MiddleRight);
  }

  // The in-play controls, kept to the edges so the ball's column stays free for the swing.
  c.PauseButton = &AddButton(canvas, "PauseButton", "II", TopRight, {-24, textsTop}, {130, 96},
                             [&c] { c.OnPauseButtonClicked(); }, 48);
  // The bottom row lies in the stance band, which only takes sideways drags from the middle;
  // the spin bands above it on both sides stay free of buttons.
  c.ChangeViewButton = &AddButton(canvas, "ChangeViewButton", "View", BottomRight, {-24, -24}, {200, 100},
                                  [&c] { c.OnChangeViewButtonClicked(); });
  auto& toggle = canvas.AddChild<engine::Toggle>("ReplayToggle");
  toggle.Place(BottomRight, {-244, -24}, {220, 100});
  toggle.Color = ButtonFace;
  AddText(toggle, "ReplayToggleLabel", "Replay", {1, 0.5f}, {-10, 0}, {150, 80}, 36, Cream);
  auto& box = toggle.AddChild<engine::ImageWidget>("ReplayToggleBox");
  box.Place({0.14f, 0.5f}, {0, 0}, {44, 44});
  box.Color = {0.9f, 0.9f, 0.95f, 0.9f};
  box.RaycastTarget = false;
  auto& check = box.AddChild<engine::ImageWidget>("ReplayToggleCheckmark");
  check.Place(Center, {0, 0}, {30, 30});
  check.Color = {0.15f, 0.65f, 0.3f};
  check.RaycastTarget = false;
  toggle.Checkmark = &check;
  toggle.OnValueChanged.AddListener([&c](bool) { c.OnReplayToggleValueChanged(); });
  c.ReplayToggle = &toggle;

  ChangeBallButtonsParts ballButtons = AddChangeBallButtons(canvas, [&c](int i) { c.OnChangeBallButtonClicked(i); });
  c.ChangeBallButtons.assign(ballButtons.Buttons.begin(), ballButtons.Buttons.end());
  c.ChangeBallButtonsParent = ballButtons.Parent;
  c.ControlIndicators = &AddControlIndicators(canvas);
  c.AimGuide = &canvas.AddChild<AimGuide>();
  c.AimGuide->SetActive(false);
  // Above the ball, between the aim band and the spin bands, where the eye already is.
  c.SwingHintText = &AddEffect(canvas, "SwingHintText", "Swing faster to throw", 0.64f, 52, Cream);
  // The ball's speed while it rolls, in the corner where the view button stood: the buttons are
  // gone once the ball is away, and the lane's column stays clear.
  c.SpeedReadoutText = &AddBackedText(canvas, "SpeedReadoutText", BottomRight, {-24, -24}, {380, 96}, 60, Gold);
  c.SpeedReadoutText->SetActive(false);
  // Where the pause button stands, so the eye finds the menu coming there.
  engine::TextWidget& pausing = AddBackedText(canvas, "PausingText", TopRight, {-24, textsTop}, {260, 70}, 38, Cream);
  pausing.Text = "Pausing\xE2\x80\xA6";
  pausing.SetActive(false);
  c.PausingText = &pausing;
  // The in-play controls wait hidden until the controller finds them usable: shown from the
  // start they would flash for the game's first frame.
  for (GameObject* control : {c.PauseButton, c.ChangeViewButton, static_cast<GameObject*>(c.ReplayToggle),
                              c.ChangeBallButtonsParent, c.ControlIndicators}) {
    if (control != nullptr) control->SetActive(false);
  }

  // The shot's tracking card, below the banners: in portrait "STRIKE!" crosses the card's corner
  // and must read over it while it shows.
  c.ShotTrackingCard = &canvas.AddChild<ShotTrackingCard>();

  // Effects over the lane. The shot's own banners stand over the near lane, below the pin deck,
  // so the flying pins stay in view; the game's messages stand higher, over the masking unit.
  c.StartEffect = &AddEffect(canvas, "StartEffect", "Let's Bowl!", 0.3f, 110, Gold);
  c.FinishEffect = &AddEffect(canvas, "FinishEffect", "Game Over", 0.3f, 110, Gold);
  c.StrikeEffect = &AddEffect(canvas, "StrikeEffect", "STRIKE!", 0.56f, 130, Crimson);
  const char* streaks[] = {"Double!", "Turkey!", "Four-Bagger!", "Five-Bagger!", "Six-Pack!", "Seven in a Row!",
                           "Eight in a Row!", "Nine in a Row!", "Ten in a Row!", "Eleven in a Row!", "Perfect Game!"};
  for (int i = 0; i < 11; ++i) {
    c.ConsecutiveStrikeEffects.push_back(
        &AddEffect(canvas, "ConsecutiveStrikeEffect" + std::to_string(i + 2), streaks[i], 0.66f, 80, Gold));
  }
  c.SpareEffect = &AddEffect(canvas, "SpareEffect", "SPARE!", 0.56f, 130, Sky);
  c.SplitEffect = &AddEffect(canvas, "SplitEffect", "Split", 0.65f, 70, Crimson);
  c.ReplayLabel = &AddEffect(canvas, "ReplayLabel", "REPLAY", 0.24f, 64, Crimson);
  // At the right edge, under the thumb, beside the far end of the lane where the replay camera
  // looks: the ball rolls up the middle of the screen from the bottom edge, so in portrait, where
  // the near lane fills the width, the button stands higher than the ball's entry.
  engine::Button& skip = AddButton(canvas, "SkipReplayButton", "Skip \xC2\xBB", {1, SkipReplayButtonHeightShare},
                                   {-16, 0}, {180, 110}, [&c] { c.OnSkipReplayButtonClicked(); }, 40);
  skip.SetActive(false);
  c.SkipReplayButton = &skip;

  AddGameEndSummary(canvas, c);
  AddGameEndButtons(canvas, c);
  AddPauseMenu(canvas, c, options.ScoreboardCount);

  // Drawn last, over everything: the black that fades out as each game starts.
  BlackOverlayParts overlay = AddBlackOverlay(canvas);
  c.BlackOverlay = overlay.Overlay;
  c.BlackOverlayAnimator = overlay.Animator;
}
