// The tracking card shown after every ball while the pins settle and through the replay: the
// lane from above with its oil, the ball's path and its breakpoint, and beside it the figures in
// the player's units. A tap on the card hides it until the next ball.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "gameplay/tracked_shot.h"
#include "records/shot_tracking_setting.h"

namespace engine {
class ImageWidget;
class TextWidget;
}  // namespace engine
class CustomizeOilPatternView;
struct OilMap;

// The card's lines, as the player reads them (speed at release and at the pins, board at the
// arrows, breakpoint board and distance, entry angle, board at the pins).
std::vector<std::string> ShotCardLines(const ShotFigures& figures, MeasureUnits units);
// A ball whose direction turned by less than a degree went straight: it has no breakpoint to show.
bool ShowsBreakpoint(const ShotFigures& figures);
// The heading: "Strike", "9 Pins", "Gutter" …
std::string ShotCardHeading(const TrackedShot& shot, int pinCount);

class ShotTrackingCard : public engine::Button {
public:
  static constexpr int PathDots = 36;

  explicit ShotTrackingCard(std::string name = "ShotTrackingCard");

  // Fills the card for the ball and shows it. The path comes from the alley's tracker.
  void Show(const TrackedShot& shot, const std::vector<ShotTracker::Sample>& path,
            const lane_geometry::AlleyDimensions& alley, const OilMap* oil, MeasureUnits units, int pinCount,
            bool isPinsRead = true);
  // A new ball: hidden, and a tap on the last one's card forgotten.
  void NewBall() {
    isDismissed = false;
    SetActive(false);
  }
  // Tapped away: stays hidden until the next ball.
  bool IsDismissed() const { return isDismissed; }

  const engine::TextWidget& Heading() const { return *heading; }
  const std::vector<engine::TextWidget*>& Lines() const { return lines; }
  const engine::ImageWidget& Breakpoint() const { return *breakpoint; }

private:
  CustomizeOilPatternView* lanePicture = nullptr;
  std::vector<engine::ImageWidget*> dots;
  engine::ImageWidget* breakpoint = nullptr;
  engine::TextWidget* heading = nullptr;
  std::vector<engine::TextWidget*> lines;
  bool isDismissed = false;
};
