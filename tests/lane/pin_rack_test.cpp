#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "lane/lane_geometry.h"
#include "lane/pin_rack_layout.h"
#include "lane/pin_state.h"
#include "lane/pins_manager.h"
#include "lane/split_table.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float Half = 0.1524f;  // 6 in
constexpr float Row = 0.263525f;  // 10.375 in

TEST(RackLayout, TenPinsInFourRows) {
  const Vec3 head{0.1f, 0.02f, 18.288f};
  auto spots = ComputePinPositions(10, head);
  ASSERT_EQ(spots.size(), 10u);
  // Pin number, x offset in half spacings, row.
  const struct {
    int Pin, Half, Row;
  } expected[] = {{1, 0, 0},  {2, -1, 1}, {3, 1, 1}, {4, -2, 2}, {5, 0, 2},
                  {6, 2, 2},  {7, -3, 3}, {8, -1, 3}, {9, 1, 3},  {10, 3, 3}};
  for (const auto& e : expected) {
    const Vec3& spot = spots[static_cast<std::size_t>(e.Pin - 1)];
    EXPECT_NEAR(spot.x, head.x + e.Half * Half, 1e-5f) << "pin " << e.Pin;
    EXPECT_NEAR(spot.z, head.z + e.Row * Row, 1e-5f) << "pin " << e.Pin;
    EXPECT_EQ(spot.y, head.y);
  }
  // The 7 and 10 spots are 2.75 in from the edges of a 41.5 in lane.
  EXPECT_NEAR(lane_geometry::LaneWidth / 2 - (spots[9].x - head.x), 2.75f * 0.0254f, 1e-5f);
}

TEST(RackLayout, HundredPinsEndInACentredRow) {
  auto spots = ComputePinPositions(100, {0, 0, 0});
  ASSERT_EQ(spots.size(), 100u);
  // Rows 0 to 12 are full: 91 pins; row 12 spans ±12 half spacings.
  EXPECT_NEAR(spots[78].x, -12 * Half, 1e-5f);  // first pin of row 12 (index 78)
  EXPECT_NEAR(spots[90].x, 12 * Half, 1e-5f);
  EXPECT_NEAR(spots[90].z, 12 * Row, 1e-5f);
  // The last nine pins: row 13, centred from −8 to +8 half spacings.
  for (int k = 0; k < 9; ++k) {
    const Vec3& spot = spots[static_cast<std::size_t>(91 + k)];
    EXPECT_NEAR(spot.x, (-8 + 2 * k) * Half, 1e-5f);
    EXPECT_NEAR(spot.z, 13 * Row, 1e-5f);
  }
}

TEST(RackLayout, LastRowCentredOnlyWhenShorterThanTheRowBefore) {
  // 13 pins: rows of 1, 2, 3, 4 and then 3 more, fewer than 4: centred.
  auto thirteen = ComputePinPositions(13, {0, 0, 0});
  EXPECT_NEAR(thirteen[10].x, -2 * Half, 1e-5f);
  EXPECT_NEAR(thirteen[12].x, 2 * Half, 1e-5f);
  // 14 pins: the last row holds 4, as many as the row before: it starts at the left of a full
  // row of five.
  auto fourteen = ComputePinPositions(14, {0, 0, 0});
  EXPECT_NEAR(fourteen[10].x, -4 * Half, 1e-5f);
  EXPECT_NEAR(fourteen[13].x, 2 * Half, 1e-5f);
  // The scale multiplies every spacing.
  auto scaled = ComputePinPositions(3, {0, 0, 0}, 0.5f);
  EXPECT_NEAR(scaled[2].x, 0.5f * Half, 1e-5f);
  EXPECT_NEAR(scaled[2].z, 0.5f * Row, 1e-5f);
  EXPECT_TRUE(ComputePinPositions(0, {0, 0, 0}).empty());
  EXPECT_TRUE(ComputePinPositions(-5, {0, 0, 0}).empty());
}

TEST(PinFallenTest, TiltAndDistanceCases) {
  const Vec3 spot{0, 0, 18.288f};
  const Vec3 sideways{1, 0, 0};
  struct Case {
    const char* Name;
    Vec3 Position;
    Quat Rotation;
    bool Fallen;
  };
  const Case cases[] = {
      {"upright on its spot", spot, {}, false},
      {"tilted 9 degrees", spot, Quat::AxisAngle(sideways, engine::Deg2Rad(9)), false},
      {"tilted 10 degrees", spot, Quat::AxisAngle(sideways, engine::Deg2Rad(10.01f)), true},
      {"lying down", spot, Quat::AxisAngle(sideways, engine::Deg2Rad(90)), true},
      {"upside down", spot, Quat::AxisAngle(sideways, engine::Deg2Rad(180)), true},
      {"pushed 0.12 m sideways", spot + Vec3{0.12f, 0, 0}, {}, true},
      {"tilted 9 degrees 0.09 m away", spot + Vec3{0, 0, 0.09f}, Quat::AxisAngle(sideways, engine::Deg2Rad(9)), false},
      {"turned about its own axis", spot, Quat::AxisAngle({0, 1, 0}, 2.0f), false},
      {"degenerate rotation", spot, Quat{0, 0, 0, 0}, false},
      {"not a number", Vec3{std::nanf(""), 0, 0}, {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPinFallen(c.Position, c.Rotation, spot), c.Fallen) << c.Name;
  EXPECT_NEAR(PinTiltDegrees(Quat::AxisAngle({0, 0, 1}, engine::Deg2Rad(30))), 30, 1e-3f);
}

std::vector<int> FallenExcept(std::initializer_list<int> standingPinNumbers) {
  std::vector<int> fallen;
  for (int pin = 1; pin <= 10; ++pin) {
    if (std::find(standingPinNumbers.begin(), standingPinNumbers.end(), pin) == standingPinNumbers.end()) {
      fallen.push_back(pin - 1);
    }
  }
  return fallen;
}

TEST(SplitTable, LeavesAfterTheFirstBall) {
  struct Case {
    std::initializer_list<int> Standing;
    bool Split;
  };
  const Case cases[] = {
      {{7, 10}, true},       {{4, 6}, true},        {{2, 7}, true},     {{3, 10}, true},
      {{4, 6, 7, 10}, true}, {{6, 7, 10}, true},    {{5, 7}, true},     {{2, 3}, true},
      {{7, 9}, true},        {{4, 7, 10}, true},    {{8, 10}, true},    {{2, 10}, true},
      {{2, 4, 5, 8}, false},  // no row matches
      {{4, 7}, false},       {{1, 2, 4, 7}, false}, {{10}, false},      {{3, 6, 10}, false},
      {{2, 4, 7}, false},    {{5}, false},          {{}, false},        {{8, 9}, true},
  };
  for (const Case& c : cases) {
    std::string name;
    for (int pin : c.Standing) name += std::to_string(pin) + " ";
    EXPECT_EQ(IsSplitLeave(10, FallenExcept(c.Standing)), c.Split) << "standing " << name;
  }
}

TEST(SplitTable, HeadPinStandingOrAnotherRackIsNeverASplit) {
  // Pins 2 to 9 down, the head pin and the 10 standing: not a split whatever else fell.
  EXPECT_FALSE(IsSplitLeave(10, {1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(IsSplitLeave(10, {}));
  std::vector<int> hundred;
  for (int i = 0; i < 98; ++i) hundred.push_back(i);
  EXPECT_FALSE(IsSplitLeave(100, hundred));
  EXPECT_FALSE(IsSplitLeave(9, FallenExcept({7, 10})));
  // Indices outside the rack are ignored.
  std::vector<int> withJunk = FallenExcept({7, 10});
  withJunk.push_back(-1);
  withJunk.push_back(57);
  EXPECT_TRUE(IsSplitLeave(10, withJunk));
}

// A rack on a flat deck.
struct RackOnDeck {
  engine::PhysicsWorld world;
  std::unique_ptr<engine::RigidBody> deck;
  std::unique_ptr<PinsManager> rack;

  explicit RackOnDeck(int pinCount = 10, float pitStartZ = std::numeric_limits<float>::infinity()) {
    engine::RigidBodyDef def;
    def.Type = engine::BodyType::Static;
    def.BodyShape = engine::Shape::Box({3, 0.05f, 3});
    def.BodyShape->SetMaterial({1, 0.3f, 0, engine::CombineMode::Multiply, engine::CombineMode::Multiply});
    def.Position = {0, -0.05f, 19};
    deck = std::make_unique<engine::RigidBody>(world, std::move(def));
    PinsManagerSettings settings;
    settings.PinCount = pinCount;
    settings.LaneCollider = deck.get();
    settings.PitStartZ = pitStartZ;
    rack = std::make_unique<PinsManager>(world, settings);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 120); ++i) {
      rack->Visit([](engine::GameObject& o) { o.OnFixedStep(1.0f / 120); });
      world.Step(1.0f / 120);
    }
  }
  void KnockOver(int index) {
    Pin& pin = *rack->Pins()[static_cast<std::size_t>(index)];
    pin.Body().ResetPose(rack->PinPositions()[static_cast<std::size_t>(index)] + Vec3{0, 0.06f, 0},
                         Quat::AxisAngle({0, 0, 1}, engine::Deg2Rad(90)));
  }
};

TEST(PinsManager, SpareLeaveCountsOnlyThePinsOnTheLane) {
  RackOnDeck lane;
  PinsManager& rack = *lane.rack;
  EXPECT_EQ(rack.PinCount(), 10);
  ASSERT_EQ(rack.Pins().size(), 10u);
  lane.Run(1);
  EXPECT_FALSE(rack.IsAnyPinFallen());  // a fresh rack stands still

  rack.SetPinsForSpare({0, 1, 3, 6, -4, 12});  // pins 1, 2, 4, 7 and two indices off the rack
  lane.Run(0.5f);
  EXPECT_FALSE(rack.Pins()[0]->IsEnabled());
  EXPECT_TRUE(rack.Pins()[2]->IsEnabled());
  EXPECT_EQ(rack.GetFallenPinCount(), 0);
  EXPECT_FALSE(rack.IsAllPinsFallen());
  for (int index : {2, 4, 5, 7, 8}) lane.KnockOver(index);
  lane.Run(0.5f);
  EXPECT_EQ(rack.GetFallenPinIndices(), (std::vector<int>{2, 4, 5, 7, 8}));
  EXPECT_FALSE(rack.IsAllPinsFallen());
  lane.KnockOver(9);
  lane.Run(0.5f);
  EXPECT_TRUE(rack.IsAllPinsFallen());
  EXPECT_EQ(rack.GetFallenPinCount(), 6);

  // An empty leave list puts every pin back, like a reset.
  rack.SetPinsForSpare({});
  lane.Run(0.5f);
  EXPECT_EQ(rack.GetFallenPinCount(), 0);
  for (const Pin* pin : rack.Pins()) EXPECT_TRUE(pin->IsEnabled());
}

TEST(PinsManager, ResetPutsEveryPinBackUprightAtRest) {
  RackOnDeck lane;
  PinsManager& rack = *lane.rack;
  rack.SetPinsForSpare({4});
  lane.KnockOver(0);
  rack.Pins()[1]->Body().SetLinearVelocity({2, 0, 0});
  lane.Run(0.3f);
  rack.ResetPins();
  for (std::size_t i = 0; i < rack.Pins().size(); ++i) {
    const engine::RigidBody& body = rack.Pins()[i]->Body();
    EXPECT_TRUE(rack.Pins()[i]->IsEnabled());
    // On its spot as a pinsetter sets it: on the deck, within the spotting tolerance.
    EXPECT_EQ(body.Position().y, rack.PinPositions()[i].y);
    EXPECT_LE((body.Position() - rack.PinPositions()[i]).Length(), lane_geometry::PinSpottingTolerance + 1e-6f);
    EXPECT_EQ(body.Rotation(), Quat{});
    EXPECT_EQ(body.LinearVelocity(), Vec3{});
  }
  lane.Run(1);
  EXPECT_FALSE(rack.IsAnyPinFallen());
  EXPECT_FALSE(rack.IsSplit({}));
  EXPECT_TRUE(rack.IsSplit(FallenExcept({7, 10})));
}

// The pinsetter's small misses: anywhere within the tolerance, the same racks again from the same
// seed, other racks from another, and drawn from the rack's own stream, never the shared one.
TEST(PinsManager, SpottingMissesAreSmallSeededAndTheirOwn) {
  RackOnDeck lane;
  PinsManager& rack = *lane.rack;
  auto spots = [&rack] {
    std::vector<Vec3> positions;
    for (const Pin* pin : rack.Pins()) positions.push_back(pin->Body().Position());
    return positions;
  };
  engine::Random::Shared().Seed(5);
  const std::uint32_t sharedDraw = engine::Random::Shared().NextUInt();
  engine::Random::Shared().Seed(5);

  rack.SeedSpotting(7);
  rack.ResetPins();
  const std::vector<Vec3> first = spots();
  rack.SetPinsForSpare({0, 2});
  const std::vector<Vec3> spare = spots();
  float farthest = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    float miss = (first[i] - rack.PinPositions()[i]).Length();
    farthest = std::max(farthest, miss);
    EXPECT_LE(miss, lane_geometry::PinSpottingTolerance + 1e-6f) << "pin " << i + 1;
    if (i != 0 && i != 2) {
      EXPECT_NE(spare[i], first[i]) << "pin " << i + 1 << " set again";
    }
  }
  EXPECT_GT(farthest, 0.3f * lane_geometry::PinSpottingTolerance);  // the misses are real
  EXPECT_EQ(engine::Random::Shared().NextUInt(), sharedDraw);

  rack.SeedSpotting(7);
  rack.ResetPins();
  EXPECT_EQ(spots(), first);
  rack.SeedSpotting(8);
  rack.ResetPins();
  EXPECT_NE(spots(), first);
  EXPECT_NE(MixPinSpottingSeed(1, 2), MixPinSpottingSeed(2, 1));
  EXPECT_NE(MixPinSpottingSeed(1, 2), MixPinSpottingSeed(1, 3));
}

TEST(PinsManager, HundredPinRackStandsAndNeverSplits) {
  RackOnDeck lane(100);
  PinsManager& rack = *lane.rack;
  EXPECT_EQ(rack.PinCount(), 100);
  lane.Run(2);
  EXPECT_EQ(rack.GetFallenPinCount(), 0);
  EXPECT_FALSE(rack.IsSplit(FallenExcept({7, 10})));
}

// A pin beyond the end of the deck is out of play: it may sleep while it still stirs, so it
// cannot keep the pins it leans on awake; back on its spot it is as wakeful as before.
TEST(PinsManager, PinInThePitTakesThePitsSleepThresholds) {
  RackOnDeck lane(10, 20.0f);
  Pin& pin = *lane.rack->Pins()[0];
  const PinSettings deck;
  lane.Run(0.1f);
  EXPECT_FLOAT_EQ(pin.Body().LinearSleepThreshold(), deck.LinearSleepThreshold);
  pin.Body().ResetPose({0, 0.06f, 20.3f}, Quat::AxisAngle({0, 0, 1}, engine::Deg2Rad(90)));
  lane.Run(0.1f);
  EXPECT_FLOAT_EQ(pin.Body().LinearSleepThreshold(), deck.PitLinearSleepThreshold);
  EXPECT_FLOAT_EQ(pin.Body().AngularSleepThreshold(), deck.PitAngularSleepThreshold);
  lane.rack->ResetPins();
  lane.Run(0.1f);
  EXPECT_FLOAT_EQ(pin.Body().LinearSleepThreshold(), deck.LinearSleepThreshold);
  EXPECT_FLOAT_EQ(pin.Body().AngularSleepThreshold(), deck.AngularSleepThreshold);
}

TEST(PinsManager, PinAppearanceIndexMustLieInTheList) {
  RackOnDeck lane;
  lane.rack->ApplyPinAppearance(5, 4);
  EXPECT_EQ(lane.rack->PinMaterialIndex(), -1);
  lane.rack->ApplyPinAppearance(2, 4);
  EXPECT_EQ(lane.rack->PinMaterialIndex(), 2);
  lane.rack->ApplyPinAppearance(-1, 4);
  EXPECT_EQ(lane.rack->PinMaterialIndex(), 2);
}

}  // namespace
