#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lane/lane_geometry.h"
#include "lane/oil_friction.h"
#include "rules/oil_map.h"
#include "lane/oil_map_choice.h"
#include "lane/unit_conversion_helper.h"

namespace {

const OilMap& MapAt(int index) { return *GetOilMapTable().OilMaps[static_cast<std::size_t>(index)]; }

TEST(OilMaps, TableHoldsTheNinePatternsInIndexOrder) {
  struct Expected {
    const char* Name;
    const char* FakeName;
    int Length;
    std::size_t Layers;
  };
  const Expected expected[OilMapCount] = {
      {"House", "House", 42, 8},      {"Chameleon", "Gecko", 39, 5}, {"Cheetah", "Leopard", 33, 4},
      {"Scorpion", "Spider", 42, 7},  {"Shark", "Whale", 45, 6},     {"Viper", "Python", 36, 6},
      {"Wolf", "Fox", 33, 4},         {"Dragon", "Dinosaur", 45, 7}, {"Bear", "Gorilla", 39, 7},
  };
  const OilMapTable& table = GetOilMapTable();
  EXPECT_EQ(table.OilMaps[0], &table.HouseOilMap);
  EXPECT_EQ(table.OilMaps[7], &table.DragonOilMap);
  EXPECT_EQ(table.OilMaps[8], &table.BearOilMap);
  for (int i = 0; i < OilMapCount; ++i) {
    const OilMap& map = MapAt(i);
    SCOPED_TRACE(map.Name);
    EXPECT_EQ(map.Name, expected[i].Name);
    EXPECT_EQ(map.FakeName, expected[i].FakeName);
    EXPECT_EQ(map.Length, expected[i].Length);
    ASSERT_EQ(map.OilLayers.size(), expected[i].Layers);
    float previous = 0;
    for (const OilLayer& layer : map.OilLayers) {
      // Every a×n run expanded: 11 values across the House lane, 39 (one per board) elsewhere.
      EXPECT_EQ(layer.OilAmountValues.size(), i == 0 ? 11u : 39u);
      EXPECT_GT(layer.LatitudeThreshold, previous);
      previous = layer.LatitudeThreshold;
      for (float value : layer.OilAmountValues) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 100);
      }
    }
  }
}

TEST(OilMaps, SpotValuesMatchTheTables) {
  const OilMapTable& t = GetOilMapTable();
  // House: first layer 30 56 93 100×5 93 56 30; the last layer reaches the largest float.
  EXPECT_EQ(t.HouseOilMap.OilLayers[0].OilAmountValues, (std::vector<float>{30, 56, 93, 100, 100, 100, 100, 100, 93, 56, 30}));
  EXPECT_EQ(t.HouseOilMap.OilLayers.back().LatitudeThreshold, std::numeric_limits<float>::max());
  // Chameleon first layer: ... 75 85×22 70 ...: the 22 runs from index 9 to 30.
  const auto& gecko = t.ChameleonOilMap.OilLayers[0].OilAmountValues;
  EXPECT_EQ(gecko[8], 75);
  EXPECT_EQ(gecko[9], 85);
  EXPECT_EQ(gecko[30], 85);
  EXPECT_EQ(gecko[31], 70);
  EXPECT_EQ(gecko[38], 20);
  // Scorpion's sixth layer: 6 11×15 20×8 11×14 5.
  const auto& spider = t.ScorpionOilMap.OilLayers[5].OilAmountValues;
  EXPECT_EQ(spider[0], 6);
  EXPECT_EQ(spider[15], 11);
  EXPECT_EQ(spider[16], 20);
  EXPECT_EQ(spider[23], 20);
  EXPECT_EQ(spider[24], 11);
  EXPECT_EQ(spider[38], 5);
  // Shark's fourth layer ends 10 7×5; Dragon's last layer is dry.
  const auto& whale = t.SharkOilMap.OilLayers[3].OilAmountValues;
  EXPECT_EQ(whale[33], 10);
  EXPECT_EQ(whale[34], 7);
  EXPECT_EQ(t.DragonOilMap.OilLayers[6].OilAmountValues, std::vector<float>(39, 0));
  EXPECT_EQ(t.BearOilMap.OilLayers[6].LatitudeThreshold, 39);
}

TEST(OilFriction, RoundsHalvesToTheEvenNeighbour) {
  const std::pair<double, long long> cases[] = {{2.5, 2},  {3.5, 4},   {0.5, 0},   {1.5, 2},   {2.4999, 2},
                                                {2.5001, 3}, {-0.5, 0}, {-1.5, -2}, {7.0, 7},  {10.49, 10}};
  for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfToEven(value), rounded) << value;
  EXPECT_EQ(RoundHalfToEven(std::nan("")), 0);
}

TEST(OilFriction, IndexAcrossTheOiledWidth) {
  // A 10 m oiled width with 11 values puts value k at x = k, so t is x itself.
  const float left = 0, right = 10;
  EXPECT_EQ(OilValueIndex(2.5f, left, right, 11), 2);  // a half rounds to the even neighbour
  EXPECT_EQ(OilValueIndex(3.5f, left, right, 11), 4);
  EXPECT_EQ(OilValueIndex(3.49f, left, right, 11), 3);
  EXPECT_EQ(OilValueIndex(left, left, right, 11), 0);
  EXPECT_EQ(OilValueIndex(right, left, right, 11), 10);
  EXPECT_EQ(OilValueIndex(-3.0f, left, right, 11), 0);  // left of the oil: first value
  EXPECT_EQ(OilValueIndex(13.0f, left, right, 11), 10);  // right of it: last value
  EXPECT_EQ(OilValueIndex(std::nanf(""), left, right, 39), 0);
  EXPECT_EQ(OilValueIndex(4.0f, left, right, 1), 0);
}

TEST(OilFriction, FactorFollowsTheLayerUnderTheBall) {
  const OilMapTable& t = GetOilMapTable();
  const float left = -lane_geometry::LaneWidth / 2, right = lane_geometry::LaneWidth / 2;
  // Bear at z = 5 m (16.4 ft): the third layer (below 22 ft); on the left edge its first value 15.
  EXPECT_NEAR(OilFactorAt(&t.BearOilMap, left, 5.0f, left, right), 1 - 0.15f, 1e-6f);
  // In the middle of that layer: 60.
  EXPECT_NEAR(OilFactorAt(&t.BearOilMap, 0, 5.0f, left, right), 1 - 0.60f, 1e-6f);
  // House full oil at the front centre: no friction at all.
  EXPECT_NEAR(OilFactorAt(&t.HouseOilMap, 0, 1.0f, left, right), 0, 1e-6f);
  // House past 42 ft, even beyond the pins: the 1 % layer still applies.
  EXPECT_NEAR(OilFactorAt(&t.HouseOilMap, 0, UnitConversionHelper::FootToMeter(50), left, right), 0.99f, 1e-6f);
  EXPECT_NEAR(OilFactorAt(&t.HouseOilMap, 0, 1000.0f, left, right), 0.99f, 1e-6f);
  // Cheetah past 33 ft, and any other map past its last threshold: dry.
  EXPECT_EQ(OilFactorAt(&t.CheetahOilMap, 0, UnitConversionHelper::FootToMeter(33.5f), left, right), 1);
  EXPECT_EQ(OilFactorAt(&t.ViperOilMap, 0, UnitConversionHelper::FootToMeter(37), left, right), 1);
  // Exactly at a threshold the next layer applies (the layer holds below its threshold).
  EXPECT_NEAR(OilFactorAt(&t.WolfOilMap, 0, UnitConversionHelper::FootToMeter(9) + 1e-4f, left, right),
              1 - 0.75f, 1e-6f);
  EXPECT_EQ(OilFactorAt(nullptr, 0, 1.0f, left, right), 1);
}

TEST(OilFriction, BallFrictionFromHookRating) {
  const float top = 0.05f + 0.12857f;
  const std::pair<float, float> cases[] = {{1, 0.05f},  {0, 0.05f},  {-3, 0.05f},
                                           {10, top},   {25, top},   {5.5f, 0.05f + 0.12857f * 0.5f},
                                           {8, 0.05f + 0.12857f * 7 / 9}};
  for (auto [rating, friction] : cases) EXPECT_NEAR(GetBallFriction(rating), friction, 1e-6f) << rating;
  EXPECT_EQ(GetBallFriction(std::nanf("")), 0.05f);
}

TEST(OilMapChoice, IndexByGameTypeAndMode) {
  OilMapChoiceInputs in;
  in.PreferredOilPatternIndex = 3;
  in.RemotePlayerPreferredOilPatternIndex = 6;
  in.DailyTournamentOilPatternIndex = 7;
  in.TenPinDailySeriesOilPatternIndex = 8;

  struct Case {
    GameType Type;
    GameMode Mode;
    float Token, RemoteToken;
    int Expected;
  };
  const Case cases[] = {
      {GameType::SplitsChallenge, GameMode::DailyTournament, 0, 0, 3},
      {GameType::HundredPin, GameMode::DailySeries, 0, 0, 0},
      {GameType::AngryBowl, GameMode::SinglePlayer, 0, 0, 0},
      {GameType::TenPin, GameMode::SinglePlayer, 0, 0, 3},
      {GameType::TenPin, GameMode::VersusAI, 0, 0, 3},
      {GameType::TenPin, GameMode::AIVersusAI, 0, 0, 3},
      {GameType::TenPin, GameMode::DailyTournament, 0, 0, 7},
      {GameType::TenPin, GameMode::DailySeries, 0, 0, 8},
      // Online: the pattern of whoever bowls first (the greater token).
      {GameType::TenPin, GameMode::OnlineVersus, 0.7f, 0.2f, 3},
      {GameType::TenPin, GameMode::OnlineVersus, 0.2f, 0.7f, 6},
      {GameType::TenPin, GameMode::OnlineVersus, 0.5f, 0.5f, 6},
  };
  for (const Case& c : cases) {
    in.Type = c.Type;
    in.Mode = c.Mode;
    in.PlayOrderToken = c.Token;
    in.RemotePlayOrderToken = c.RemoteToken;
    EXPECT_EQ(ChooseOilMapIndex(in), c.Expected) << static_cast<int>(c.Type) << "/" << static_cast<int>(c.Mode);
  }
  EXPECT_EQ(FindOilMap(0), &GetOilMapTable().HouseOilMap);
  EXPECT_EQ(FindOilMap(8), &GetOilMapTable().BearOilMap);
  EXPECT_EQ(FindOilMap(9), nullptr);
  EXPECT_EQ(FindOilMap(-1), nullptr);
}

TEST(UnitConversion, FactorsAndBoards) {
  EXPECT_FLOAT_EQ(UnitConversionHelper::PoundToKilogram(15), 15 * 0.45359236f);
  EXPECT_FLOAT_EQ(UnitConversionHelper::FootToMeter(60), 18.288f);
  EXPECT_FLOAT_EQ(UnitConversionHelper::MeterToFoot(1), 3.28084f);
  EXPECT_FLOAT_EQ(UnitConversionHelper::InchToMeter(12), 0.3048f);
  EXPECT_FLOAT_EQ(UnitConversionHelper::MeterToInch(1), 39.37008f);
  // Boards: 1 at the right edge for a right-hander, 20 in the middle, 39 at the left edge.
  lane_geometry::AlleyDimensions alley = lane_geometry::AlleyFor(10);
  EXPECT_NEAR(alley.BoardAt(0), 20, 1e-4f);
  EXPECT_NEAR(alley.BoardAt(alley.LaneHalfWidth - lane_geometry::BoardWidth / 2), 1, 1e-4f);
  EXPECT_NEAR(alley.BoardAt(-alley.LaneHalfWidth + lane_geometry::BoardWidth / 2), 39, 1e-4f);
  EXPECT_NEAR(alley.BoardAt(alley.XAtBoard(17.5f)), 17.5f, 1e-4f);
  EXPECT_NEAR(alley.XAtBoard(10, true), -alley.XAtBoard(10), 1e-6f);
}

}  // namespace
