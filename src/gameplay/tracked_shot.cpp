#include "gameplay/tracked_shot.h"

nlohmann::ordered_json TrackedShotJson(const TrackedShot& shot) {
  nlohmann::ordered_json json = {{"player", shot.PlayerIndex}, {"frame", shot.Frame}, {"ball", shot.BallInFrame}};
  // Boards count from the gutter of this hand.
  json["hand"] = shot.Figures.LeftHanded ? "left" : "right";
  json.update(ShotFiguresJson(shot.Figures));
  json["fallen"] = shot.Fallen;
  json["strike"] = shot.Strike;
  return json;
}
