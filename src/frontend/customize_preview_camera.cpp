#include "frontend/customize_preview_camera.h"

#include <cmath>
#include <numbers>

#include "engine/ui/canvas.h"

CustomizePreviewCamera::CustomizePreviewCamera(std::string name, const engine::Canvas& canvas_,
                                               float unitsPerMetreAtOneMetre_)
    : engine::Camera(std::move(name)), canvas(canvas_), unitsPerMetreAtOneMetre(unitsPerMetreAtOneMetre_) {
  FitFieldOfView();
}

void CustomizePreviewCamera::OnFrame(float) { FitFieldOfView(); }

void CustomizePreviewCamera::FitFieldOfView() {
  // The view's height one metre away, in metres, is the canvas's height in units over the scale.
  const float halfHeight = canvas.Size().y / (2.0f * unitsPerMetreAtOneMetre);
  FieldOfView = 2.0f * std::atan(halfHeight) * 180.0f / std::numbers::pi_v<float>;
}
