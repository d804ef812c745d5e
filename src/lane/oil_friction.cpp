#include "lane/oil_friction.h"

#include <cmath>

#include "lane/unit_conversion_helper.h"

long long RoundHalfToEven(double value) {
  if (std::isnan(value)) return 0;
  double below = std::floor(value);
  double fraction = value - below;
  long long result = static_cast<long long>(below);
  if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0)) ++result;
  return result;
}

int OilValueIndex(float x, float oilLeftBound, float oilRightBound, int valueCount) {
  if (valueCount <= 1) return 0;
  // 32-bit arithmetic like the rest of the lane, so the halves fall where the tables expect.
  float t = (x - oilLeftBound) / (oilRightBound - oilLeftBound) * static_cast<float>(valueCount - 1);
  // Clamp before rounding so a ball far off the oil (or a degenerate width) stays in range.
  if (!(t > 0)) return 0;
  if (t > static_cast<float>(valueCount - 1)) return valueCount - 1;
  return static_cast<int>(RoundHalfToEven(t));
}

float OilFactorAt(const OilMap* map, float x, float z, float oilLeftBound, float oilRightBound) {
  if (map == nullptr) return 1;
  float feet = UnitConversionHelper::MeterToFoot(z);
  for (const OilLayer& layer : map->OilLayers) {
    if (layer.LatitudeThreshold > feet) {
      if (layer.OilAmountValues.empty()) return 1;
      int n = static_cast<int>(layer.OilAmountValues.size());
      int index = OilValueIndex(x, oilLeftBound, oilRightBound, n);
      return 1 - 0.01f * layer.OilAmountValues[static_cast<std::size_t>(index)];
    }
  }
  return 1;
}

float GetBallFriction(float ballHookRating) {
  float x = (ballHookRating - 1) / 9;
  if (!(x > 0)) x = 0;
  if (x > 1) x = 1;
  return 0.05f + 0.12857f * x;
}
