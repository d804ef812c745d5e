// Where the ball will go with the stance, aim, spin, ball and oil of the moment: the release
// the controls would make is rolled on the real lane physics (without pins) on a worker thread,
// so the frame never waits for it; the newest finished path for the settings asked is shown.
#pragma once
#include <future>
#include <optional>
#include <vector>

#include "control/autoplay_bowler.h"
#include "engine/math.h"
#include "lane/lane_shot.h"

class PathPreview {
public:
  PathPreview() = default;
  PathPreview(const PathPreview&) = delete;
  PathPreview& operator=(const PathPreview&) = delete;
  // Waits for a path still rolling: the worker uses nothing of the scene.
  ~PathPreview();

  // Asks for the path of these settings; takes a finished path in. At most one path rolls at
  // a time; a newer ask is rolled once it is done.
  void Update(const AutoplayShot& shot, int oilPatternIndex, float hookRating);
  // The path for the settings last asked, or empty while it rolls.
  const std::vector<engine::Vec3>& Path() const { return path; }

private:
  struct Ask {
    AutoplayShot Shot;
    int OilPatternIndex = 0;
    float HookRating = 8;
    bool operator==(const Ask& o) const {
      return Shot.StanceX == o.Shot.StanceX && Shot.AimDegrees == o.Shot.AimDegrees &&
             Shot.SpinDegrees == o.Shot.SpinDegrees && Shot.Speed == o.Shot.Speed &&
             OilPatternIndex == o.OilPatternIndex && HookRating == o.HookRating;
    }
  };
  std::optional<Ask> asked;
  std::optional<Ask> rolling;  // the ask the worker is on
  std::optional<Ask> shown;    // the ask whose path is held
  std::future<LaneShotResult> job;
  std::vector<engine::Vec3> path;
};
