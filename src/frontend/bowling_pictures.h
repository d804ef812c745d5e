// Pictures of the player's own bowling for the statistics page: the latest scores as a line with
// their average, where first balls met the pins, and the strike rate by entry angle beside the
// lane's own carry. The figures are worked out here without widgets; BowlingPicture draws one of
// them with plain interface rectangles and texts, in the unit square of its widget, so the same
// picture fills a small tile or the page's large view.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/ui/color.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "services/tracked_ball_store.h"

namespace bowling_pictures {

inline constexpr std::size_t ScoreLineGames = 50;
inline constexpr int LaneBoards = 39;
inline constexpr int AngleBins = 8;  // 0–1°, 1–2°, … 7° and more

// The latest games, oldest first, and their mean.
struct ScoreLine {
  std::vector<int> Scores;
  double Average = 0;
  int Low = 0;   // the chart's floor and ceiling: the scores' range widened to multiples of 50
  int High = 0;
};
ScoreLine ScoreLineOf(const std::vector<int>& history, std::size_t games = ScoreLineGames);

// A first ball at a full ten-pin rack that met the pins: its board at the head pin's row,
// counted from the gutter of the bowler's hand, as the tracking card counts it.
struct PinDot {
  float Board = 0;
  bool Strike = false;
  bool LeftHanded = false;
};
std::vector<PinDot> PinDotsOf(const std::vector<services::TrackedBall>& balls);

// Strike rate of those balls by entry angle, in bins of one degree; the last bin takes every
// angle of AngleBins - 1 degrees and more.
struct AngleBin {
  int Balls = 0;
  int Strikes = 0;
  double StrikePercent() const { return Balls == 0 ? 0 : 100.0 * Strikes / Balls; }
};
std::vector<AngleBin> StrikesByEntryAngle(const std::vector<services::TrackedBall>& balls);

// The lane's pocket carry by entry angle: the best strike percentage over the pocket's boards at
// each whole degree, measured by the pin-carry study (assets/config/carry_curve.json).
struct CarryCurve {
  std::vector<float> Angles;
  std::vector<float> StrikePercent;
};
// Empty, with one log line, when the file is absent or damaged: the picture then shows the
// player's bars alone.
CarryCurve LoadCarryCurve();
CarryCurve ParseCarryCurve(const std::string& text);

// Where the picture of a lane's pin end places a board across its width (0 left, 1 right, as the
// bowler looks down the lane): board 1 lies at the gutter of the bowling hand.
float LaneFraction(float board, bool leftHanded);

enum class Kind { Scores, PinDots, EntryAngles };

// One picture drawn from a fixed pool of rectangles and texts made once, so that filling it
// again never adds or removes objects under the interface's feet.
class BowlingPicture : public engine::Widget {
public:
  BowlingPicture(std::string name, Kind kind, float labelFontSize);

  void ShowScores(const ScoreLine& line);
  void ShowPinDots(const std::vector<PinDot>& dots);
  void ShowEntryAngles(const std::vector<AngleBin>& bins, const CarryCurve& curve);

  Kind PictureKind() const { return kind; }
  // The rectangles and texts drawn now (tests and the large view read them).
  std::size_t ShapesShown() const { return shapesUsed; }
  std::vector<std::string> TextsShown() const;

private:
  void Begin();
  void End();
  // A rectangle between two corners in the unit square (0,0 top-left).
  void Box(float x0, float y0, float x1, float y1, engine::Color color);
  // A square of size reference units centred on a point of the unit square.
  void Dot(float x, float y, float size, engine::Color color);
  // A chain of small dots from one point to another: a line drawn with rectangles.
  void Line(float x0, float y0, float x1, float y1, float size, engine::Color color);
  void Label(const std::string& text, float x, float y, float width, engine::TextAnchor alignment,
             engine::Color color, float scale = 1);
  void EmptyNote(const std::string& text);

  Kind kind;
  float labelFontSize;
  std::vector<engine::ImageWidget*> shapes;
  std::vector<engine::TextWidget*> labels;
  std::size_t shapesUsed = 0;
  std::size_t labelsUsed = 0;
};

// The empty states: what the player does to fill each picture.
inline constexpr const char* NoScoresLine = "Finish a ten-pin game and its score starts this line.";
inline constexpr const char* NoBallsLine = "Bowl ten-pin while signed in: every first ball you roll lands here.";

}  // namespace bowling_pictures
