#include "lane/pin_state.h"

#include <algorithm>
#include <cmath>

float PinTiltDegrees(const engine::Quat& rotation) {
  const engine::Vec3 up{0, 1, 0};
  engine::Vec3 pinUp = rotation.Rotate(up);
  double product = static_cast<double>(up.SquaredLength()) * pinUp.SquaredLength();
  if (!(product >= 1e-15)) return 0;  // also a rotation that is not a number
  double cosine = std::clamp(static_cast<double>(engine::Dot(up, pinUp)) / std::sqrt(product), -1.0, 1.0);
  return static_cast<float>(std::acos(cosine) * 180.0 / 3.14159265358979323846);
}

bool IsPinFallen(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& spot) {
  if (PinTiltDegrees(rotation) >= PinFallenTiltDegrees) return true;
  // Negated so a position that is not a number counts as fallen.
  return !(engine::Distance(position, spot) < PinFallenDistance);
}
