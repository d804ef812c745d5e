#include "gameplay/path_preview.h"

#include <chrono>

#include "control/pocket_shot.h"

PathPreview::~PathPreview() {
  if (job.valid()) job.wait();
}

void PathPreview::Update(const AutoplayShot& shot, int oilPatternIndex, float hookRating) {
  const Ask ask{shot, oilPatternIndex, hookRating};
  if (!asked || !(*asked == ask)) {
    asked = ask;
    path.clear();
  }
  if (job.valid()) {
    if (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    LaneShotResult result = job.get();
    if (*rolling == *asked) {
      path = std::move(result.Path);
      shown = asked;
    }
    rolling.reset();
  }
  if (shown && *shown == *asked) return;
  const BowlAttribute release = PredictSwingRelease(asked->Shot);
  LaneShotSetup setup;
  setup.OilPatternIndex = asked->OilPatternIndex;
  setup.HookRating = asked->HookRating;
  setup.WithoutPins = true;
  setup.Release = {release.Position, release.Rotation, release.Velocity, release.Torque};
  rolling = asked;
  job = std::async(std::launch::async, [setup] { return RunLaneShot(setup); });
}
