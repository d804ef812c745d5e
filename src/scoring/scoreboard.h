// Shows one player's game: for each of the ten frames the marks of its balls (X, /, counts,
// - for a miss) and the running total, and a circle over the mark of a ball that left a split.
//
// The texts and circles are scene content. Each split circle should sit in the coordinate frame
// of its frame's marks text (a child of that text, anchored at the text's pivot): the board
// moves a circle sideways by setting its anchored x to the x of the mark's glyph, in reference
// units from the text's pivot, and leaves its y alone.
#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "scoring/players_manager.h"

class Scoreboard : public engine::GameObject {
public:
  static constexpr int FrameCount = PlayersManager::Player::FrameCount;
  // Circles 0 to 8 belong to frames 1 to 9; 9, 10 and 11 to the three balls of the final frame.
  static constexpr int SplitCircleCount = 12;

  explicit Scoreboard(std::string name = "Scoreboard") : engine::GameObject(std::move(name)) {}

  std::vector<engine::TextWidget*> ShotScoresTexts;  // one per frame: its marks
  std::vector<engine::TextWidget*> FrameScoreTexts;  // one per frame: the running total
  std::vector<engine::Widget*> SplitCircles;         // empty when the board shows no splits

  // Empties every text and hides every circle.
  void ResetTexts();
  // Redraws frames 0 to the player's current frame; later frames are left as they are.
  void UpdateTexts(const PlayersManager::Player& player);

  // The marks of a frame's thrown balls, separated by single blanks ("X", "7 /", "- 8", "X 8 1").
  static std::string ShotMarks(const PlayersManager::Frame& frame);

  // The board starts empty the first time it is shown.
  void OnEnable() override;
  void OnFrame(float deltaTime) override;

private:
  void StartOnce();
  // Moves a circle over the glyph of one character of a marks text; false when the laid-out
  // text has no such glyph.
  static bool PlaceOverCharacter(engine::Widget& circle, const engine::TextWidget& text, std::size_t character);

  bool isStarted = false;
};
