#include "engine/math.h"

namespace engine {

Quat Quat::Euler(float pitchDeg, float yawDeg, float rollDeg) {
  Quat qx = AxisAngle({1, 0, 0}, Deg2Rad(pitchDeg));
  Quat qy = AxisAngle({0, 1, 0}, Deg2Rad(yawDeg));
  Quat qz = AxisAngle({0, 0, 1}, Deg2Rad(rollDeg));
  return qy * qx * qz;
}


Quat Slerp(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (cosTheta < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  if (cosTheta > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float theta = std::acos(cosTheta);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace engine
