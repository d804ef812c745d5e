// The camera of the customise pages' 3-D previews. It widens or narrows its view with the
// canvas's height, so one metre at one metre away always spans the same number of canvas units:
// the ball and pin then keep their size and place on the page in portrait and landscape alike.
#pragma once
#include "engine/render/camera.h"

namespace engine {
class Canvas;
}

class CustomizePreviewCamera : public engine::Camera {
 public:
  CustomizePreviewCamera(std::string name, const engine::Canvas& canvas, float unitsPerMetreAtOneMetre);

  // Canvas units per metre of something this far in front of the camera.
  float UnitsPerMetreAt(float distance) const { return unitsPerMetreAtOneMetre / distance; }
  // Where to stand an object this far away so it shows canvasOffsetY units below the canvas's
  // middle (negative: above): its height above the camera's line of sight, in metres.
  float HeightForCanvasOffset(float canvasOffsetY, float distance) const {
    return -canvasOffsetY / UnitsPerMetreAt(distance);
  }

  void OnFrame(float deltaTime) override;

 private:
  void FitFieldOfView();

  const engine::Canvas& canvas;
  float unitsPerMetreAtOneMetre;
};
