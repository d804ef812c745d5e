// Oil patterns: how much oil lies on the lane, by distance down the lane and position across it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "rules/oil_patterns.h"

struct OilLayer {
  // Oil across the oiled width in percent (0 dry, 100 full), left edge to right edge in equal steps.
  std::vector<float> OilAmountValues;
  // Feet from the foul line; the layer applies to a ball less far down the lane than this.
  float LatitudeThreshold = 0;
};

struct OilMap {
  std::string Name;      // internal name; forms the AI table names
  std::string FakeName;  // the name the player sees
  int Length = 0;        // pattern length in feet, as shown to the player
  std::vector<OilLayer> OilLayers;  // increasing LatitudeThreshold
};

// The nine patterns, in the order every stored oil-pattern index refers to.
struct OilMapTable {
  OilMapTable();
  // OilMaps points into this table, so it is never copied.
  OilMapTable(const OilMapTable&) = delete;
  OilMapTable& operator=(const OilMapTable&) = delete;

  OilMap HouseOilMap, BearOilMap, ChameleonOilMap, CheetahOilMap, DragonOilMap, ScorpionOilMap,
      SharkOilMap, ViperOilMap, WolfOilMap;
  // House, Chameleon, Cheetah, Scorpion, Shark, Viper, Wolf, Dragon, Bear.
  std::array<const OilMap*, OilMapCount> OilMaps;
};

// Shared, built once on first use.
const OilMapTable& GetOilMapTable();

// The index of the map named by text: its index ("0" … "8"), its Name or its FakeName, any
// letter case. Nothing when no map matches.
std::optional<int> FindOilMapIndex(const std::string& text);
