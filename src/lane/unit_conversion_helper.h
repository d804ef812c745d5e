// The unit conversions shared by the lane objects: weights come in pounds, oil distances in feet,
// the world is in metres.
#pragma once

struct UnitConversionHelper {
  static constexpr float PoundToKilogram(float pounds) { return pounds * 0.45359236f; }
  static constexpr float InchToMeter(float inches) { return inches * 0.0254f; }
  static constexpr float FootToMeter(float feet) { return feet * 0.3048f; }
  static constexpr float MeterToInch(float meters) { return meters * 39.37008f; }
  static constexpr float MeterToFoot(float meters) { return meters * 3.28084f; }
};
