// What the player has set before the throw, drawn over the bowl view while aiming: the line the
// ball starts on, from the stance to the arrows, with the board it crosses there; the stance's
// board; and a spin meter beside the ball (which way the ball will hook and how much, 0 to the
// most the setting gives). Hidden from the release on.
#pragma once
#include <vector>

#include "engine/math.h"
#include "engine/ui/widget.h"
#include "records/shot_tracking_setting.h"

namespace engine {
class ImageWidget;
class TextWidget;
}  // namespace engine
class BowlCamera;

class AimGuide : public engine::Widget {
public:
  static constexpr int LineDots = 18;
  static constexpr int PreviewDots = 40;

  AimGuide();

  // Lays the guide over the controls' stance, aim and spin as the bowl camera shows them. The
  // hand mirrors the boards (counted from the bowler's own gutter).
  // previewPath: where the ball will go (the lane's path preview), or empty for none.
  void Follow(const BowlCamera& controls, MeasureUnits units, const std::vector<engine::Vec3>& previewPath,
              bool leftHanded = false);
  int ShownPreviewDots() const;

  const engine::TextWidget& TargetText() const { return *targetText; }
  const engine::TextWidget& StanceText() const { return *stanceText; }
  const engine::TextWidget& SpinText() const { return *spinText; }
  // The meter's filled share (0 to 1) and side (−1 left, 1 right, 0 none).
  float SpinMeterShare() const { return spinShare; }
  int SpinMeterSide() const { return spinSide; }

private:
  std::vector<engine::ImageWidget*> dots;
  std::vector<engine::ImageWidget*> previewDots;
  engine::ImageWidget* targetMark = nullptr;
  engine::TextWidget* targetText = nullptr;
  engine::TextWidget* stanceText = nullptr;
  engine::ImageWidget* spinTrack = nullptr;
  engine::ImageWidget* spinFill = nullptr;
  engine::TextWidget* spinText = nullptr;
  float spinShare = 0;
  int spinSide = 0;
};
