#include "lane/lane_world.h"

#include <cmath>
#include <string>

namespace {

namespace geo = lane_geometry;
using engine::CombineMode;
using engine::PhysicsMaterial;
using engine::Vec3;

// Every surface of the alley passes the other side's friction through unchanged (friction 1
// with Multiply, which wins over the ball's and the pins' Average), so the ball's oil-driven
// value is the ball-lane coefficient itself and the pins slide with their own value; the same
// goes for the pins' rolling and spinning friction (the ball has none). Restitution multiplies: a pin (0.55) on the
// deck (0.3) gives 0.17, a pin off a kickback (0.5) 0.28.
constexpr PhysicsMaterial LaneMaterial{1, 0.3f, 1, CombineMode::Multiply, CombineMode::Multiply, 1};
constexpr PhysicsMaterial KickbackMaterial{1, 0.5f, 1, CombineMode::Multiply, CombineMode::Multiply, 1};
// The pit's floor is a carpet: it grips and soaks up rolling and twisting (Maximum wins over
// everything), so the ball and the pins in the pit come to rest and sleep.
constexpr PhysicsMaterial PitFloorMaterial{1, 0.2f, 0.02f, CombineMode::Maximum, CombineMode::Multiply, 0.02f};
// The hanging cushion swallows the ball and holds it still.
constexpr PhysicsMaterial RearCushionMaterial{1, 0.05f, 0.02f, CombineMode::Maximum, CombineMode::Multiply, 0.02f};
constexpr PhysicsMaterial SweepMaterial{0.3f, 0.3f, 0, CombineMode::Average, CombineMode::Multiply};

// Sweep hinge spring: stiff enough to hold the 5 kg bar level (about 12 N m) within half a
// degree, damped close to critically so the eased target is followed without ringing.
constexpr float SweepSpringStiffness = 2000;
constexpr float SweepSpringDamping = 60;

std::unique_ptr<engine::Shape> BoxBetween(const Vec3& lo, const Vec3& hi, Vec3& center) {
  center = (lo + hi) * 0.5f;
  return engine::Shape::Box((hi - lo) * 0.5f);
}

// One gutter along the lane: a round channel from the foul line to the pin deck, then a flat
// floor at full depth beside the deck to the pit, closed where the two meet. side is −1 for the
// left gutter, +1 for the right.
std::unique_ptr<engine::Shape> MakeGutterShape(const geo::AlleyDimensions& alley, float side) {
  const float chord = geo::GutterWidth;
  const float depth = geo::GutterDepth;
  const float radius = (chord * chord / 4 + depth * depth) / (2 * depth);
  const float halfAngle = std::asin(chord / 2 / radius);
  const float midX = side * (alley.LaneHalfWidth + chord / 2);
  const float centerY = -depth + radius;
  const int n = geo::GutterArcSegments;
  const float zStart = 0, zDeck = geo::PinDeckStartZ, zEnd = alley.PitStartZ;

  std::vector<Vec3> v;
  std::vector<std::uint32_t> idx;
  auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    idx.insert(idx.end(), {a, b, c, a, c, d});
  };
  // The channel: arc points at both ends of the round part.
  for (int i = 0; i <= n; ++i) {
    float a = -halfAngle + 2 * halfAngle * static_cast<float>(i) / static_cast<float>(n);
    float x = midX + radius * std::sin(a);
    float y = centerY - radius * std::cos(a);
    v.push_back({x, y, zStart});
    v.push_back({x, y, zDeck});
  }
  for (int i = 0; i < n; ++i) {
    auto k = static_cast<std::uint32_t>(2 * i);
    quad(k, k + 2, k + 3, k + 1);
  }
  // The flat floor beside the deck.
  const float innerX = side * alley.LaneHalfWidth;
  const float outerX = side * alley.AlleyHalfWidth;
  auto floorStart = static_cast<std::uint32_t>(v.size());
  v.push_back({innerX, -depth, zDeck});
  v.push_back({outerX, -depth, zDeck});
  v.push_back({outerX, -depth, zEnd});
  v.push_back({innerX, -depth, zEnd});
  quad(floorStart, floorStart + 1, floorStart + 2, floorStart + 3);
  // Where the channel meets the floor: the face between the arc and the floor.
  for (int i = 0; i < n; ++i) {
    auto k = static_cast<std::uint32_t>(2 * i + 1);
    auto base = static_cast<std::uint32_t>(v.size());
    v.push_back({v[k].x, -depth, zDeck});
    v.push_back({v[k + 2].x, -depth, zDeck});
    quad(k, k + 2, base + 1, base);
  }
  auto shape = engine::Shape::TriangleMesh(v, idx);
  if (shape) shape->Name = side < 0 ? "LeftGutter" : "RightGutter";
  return shape;
}

}  // namespace

std::vector<engine::AudioClip> LaneSoundClips::HitSinglePin() {
  std::vector<engine::AudioClip> clips;
  for (int i = 0; i < HitSinglePinCount; ++i) clips.push_back({"sounds/pin_hit_" + std::to_string(i) + ".wav"});
  for (int i = 0; i < HitLaneCount; ++i) clips.push_back({"sounds/pin_hit_lane_" + std::to_string(i) + ".wav"});
  return clips;
}

LaneWorld::LaneWorld(engine::PhysicsWorld& world_, const lane_geometry::AlleyDimensions& dimensions_)
    : engine::GameObject("Alley"), world(&world_), dimensions(dimensions_) {}

LaneWorld::~LaneWorld() = default;

engine::RigidBody& LaneWorld::AddStatic(const char* name, std::unique_ptr<engine::Shape> shape,
                                        const Vec3& position, const PhysicsMaterial& material) {
  engine::RigidBodyDef def;
  def.Name = name;
  def.Type = engine::BodyType::Static;
  shape->Name = name;
  shape->SetMaterial(material);
  def.BodyShape = std::move(shape);
  def.Position = position;
  def.UserData = static_cast<engine::GameObject*>(this);
  statics.push_back(std::make_unique<engine::RigidBody>(*world, std::move(def)));
  return *statics.back();
}

std::unique_ptr<LaneWorld> LaneWorld::Build(engine::PhysicsWorld& world, const LaneWorldOptions& options) {
  float rackScale = options.PinsRackScale > 0 ? options.PinsRackScale
                    : options.PinCount > 10  ? geo::HundredPinRackScale
                                             : 1.0f;
  geo::AlleyDimensions alley = geo::AlleyFor(options.PinCount, rackScale);
  std::unique_ptr<LaneWorld> self(new LaneWorld(world, alley));
  // Ten solver passes hold a standing rack without jitter and give the same carry as twenty
  // (pocket strikes, head-on splits), at half the solver's cost in a struck rack.
  world.SetSolverIterations(10);
  Vec3 c;
  const float lw = alley.LaneHalfWidth, aw = alley.AlleyHalfWidth;
  const float kw = aw + geo::KickbackThickness;

  // The lane from the back of the approach to the pit, top at y = 0.
  auto laneShape = BoxBetween({-lw, -geo::LaneThickness, geo::ApproachStartZ}, {lw, 0, alley.PitStartZ}, c);
  self->lane = &self->AddStatic("Lane", std::move(laneShape), c, LaneMaterial);
  // The approach beside the lane, where the gutters have not begun.
  for (float side : {-1.0f, 1.0f}) {
    Vec3 lo{side < 0 ? -kw - geo::CappingWidth : lw, -geo::LaneThickness, geo::ApproachStartZ};
    Vec3 hi{side < 0 ? -lw : kw + geo::CappingWidth, 0, 0};
    auto shape = BoxBetween(lo, hi, c);
    self->AddStatic("Approach", std::move(shape), c, LaneMaterial);
  }
  // Gutters and the capping beyond them.
  self->leftGutter = &self->AddStatic("LeftGutter", MakeGutterShape(alley, -1), {}, LaneMaterial);
  self->rightGutter = &self->AddStatic("RightGutter", MakeGutterShape(alley, 1), {}, LaneMaterial);
  for (float side : {-1.0f, 1.0f}) {
    float inner = side * aw, outer = side * (aw + geo::CappingWidth);
    Vec3 lo{std::min(inner, outer), -geo::GutterDepth - 0.05f, 0};
    Vec3 hi{std::max(inner, outer), geo::CappingHeight, geo::KickbackStartZ};
    self->AddStatic("Capping", BoxBetween(lo, hi, c), c, KickbackMaterial);
  }
  // Kickbacks beside the deck and the pit.
  for (float side : {-1.0f, 1.0f}) {
    float inner = side * aw, outer = side * kw;
    Vec3 lo{std::min(inner, outer), geo::PitFloorY, geo::KickbackStartZ};
    Vec3 hi{std::max(inner, outer), geo::KickbackHeight, alley.PitEndZ};
    engine::RigidBody& kickback =
        self->AddStatic(side < 0 ? "LeftKickback" : "RightKickback", BoxBetween(lo, hi, c), c, KickbackMaterial);
    (side < 0 ? self->leftKickback : self->rightKickback) = &kickback;
  }
  // The pit: its floor, with the end of the deck coming down to it as a wall so nothing slides in
  // under the deck, and the rear cushion.
  {
    Vec3 floorCenter, frontCenter;
    auto floor = BoxBetween({-aw, geo::PitFloorY - geo::PitFloorThickness, alley.PitStartZ},
                            {aw, geo::PitFloorY, alley.PitEndZ}, floorCenter);
    auto front = BoxBetween({-aw, geo::PitFloorY - geo::PitFloorThickness, alley.PitStartZ - 0.3f},
                            {aw, -geo::GutterDepth, alley.PitStartZ}, frontCenter);
    auto pit = engine::Shape::Compound();
    pit->AddChild(std::move(floor), floorCenter);
    pit->AddChild(std::move(front), frontCenter);
    self->pitFloor = &self->AddStatic("PitFloor", std::move(pit), {}, PitFloorMaterial);
  }
  self->rearCushion = &self->AddStatic(
      "RearCushion",
      BoxBetween({-aw, geo::PitFloorY, alley.RearCushionZ}, {aw, geo::RearCushionTop, alley.PitEndZ}, c), c,
      RearCushionMaterial);
  // The masking unit and the pinsetter's frame over the deck.
  if (options.HasPinsetter) {
    self->AddStatic("MaskingUnit",
                    BoxBetween({-kw, geo::MaskingUnitBottom, geo::MaskingUnitZ},
                               {kw, geo::MaskingUnitTop, geo::MaskingUnitZ + geo::MaskingUnitThickness}, c),
                    c, KickbackMaterial);
    self->AddStatic("PinsetterCeiling",
                    BoxBetween({-kw, geo::PinsetterCeilingY, geo::MaskingUnitZ},
                               {kw, geo::PinsetterCeilingY + 0.05f, alley.PitEndZ}, c),
                    c, KickbackMaterial);
  }

  // The lane's own sounds unless the scene gave others; decoded ahead when there is an emitter.
  PinSettings pinSettings = options.Pin;
  BallSettings ballSettings = options.Ball;
  if (pinSettings.HitSinglePinAudioClips.empty()) pinSettings.HitSinglePinAudioClips = LaneSoundClips::HitSinglePin();
  if (ballSettings.BallHitLaneAudioClip.Name.empty()) ballSettings.BallHitLaneAudioClip = {LaneSoundClips::BallHitLane};
  if (ballSettings.BallHitRearCushionAudioClip.Name.empty()) {
    ballSettings.BallHitRearCushionAudioClip = {LaneSoundClips::BallHitRearCushion};
  }
  if (options.OneShotAudioSource != nullptr) {
    for (const engine::AudioClip& clip : pinSettings.HitSinglePinAudioClips) engine::Audio::LoadClip(clip.Name);
    engine::Audio::LoadClip(ballSettings.BallHitLaneAudioClip.Name);
    engine::Audio::LoadClip(ballSettings.BallHitRearCushionAudioClip.Name);
  }

  // The rack.
  PinsManagerSettings rack;
  rack.PinCount = options.HasRack ? options.PinCount : 0;
  rack.Pin1Position = {0, 0, geo::HeadPinZ};
  rack.PinsRackScale = rackScale;
  rack.Pin = pinSettings;
  rack.OneShotAudioSource = options.OneShotAudioSource;
  rack.LaneCollider = self->lane;
  rack.PitStartZ = alley.PitStartZ;
  rack.SpottingTolerance = options.PinSpottingTolerance;
  self->pins = &self->AddChild<PinsManager>(world, rack);

  // The ball waits on the approach until the bowl controls take it.
  self->ball = &self->AddChild<Ball>(world, ballSettings, Vec3{0, geo::BallRadius, -1.0f});
  Ball& ball = *self->ball;
  ball.OilLeftBound = -lw;
  ball.OilRightBound = lw;
  ball.Alley = self->dimensions;
  ball.OneShotAudioSource = options.OneShotAudioSource;
  ball.BallRollAudioSource = options.BallRollAudioSource;
  ball.LaneCollider = self->lane;
  ball.LeftGutterCollider = self->leftGutter;
  ball.RightGutterCollider = self->rightGutter;
  ball.PitFloorCollider = self->pitFloor;
  ball.RearCushionCollider = self->rearCushion;

  // The sweep bar, hanging on its hinge.
  if (options.HasSweep) {
    const float barLength = alley.SweepBarLength();
    const Vec3 pivot{0, alley.SweepPivotY, geo::SweepPivotZ};
    engine::RigidBodyDef def;
    def.Name = "Sweep";
    def.BodyShape = engine::Shape::Compound();
    for (const geo::SweepBox& box : geo::SweepBoxes(alley)) {
      def.BodyShape->AddChild(engine::Shape::Box(box.HalfExtents), box.Center);
    }
    def.BodyShape->Name = "Sweep";
    def.BodyShape->SetMaterial(SweepMaterial);
    def.Position = pivot - Vec3{0, barLength / 2, 0};
    def.Mass = geo::SweepBarMass;
    auto body = std::make_unique<engine::RigidBody>(world, std::move(def));
    engine::HingeJointDef hingeDef;
    hingeDef.BodyA = body.get();
    hingeDef.Anchor = pivot;
    hingeDef.Axis = {1, 0, 0};
    hingeDef.UseLimits = true;
    hingeDef.LowerLimit = engine::Deg2Rad(geo::SweepDroppedDegrees - 10);
    hingeDef.UpperLimit = engine::Deg2Rad(geo::SweepLiftedDegrees + 10);
    hingeDef.UseSpring = true;
    hingeDef.SpringStiffness = SweepSpringStiffness;
    hingeDef.SpringDamping = SweepSpringDamping;
    hingeDef.SpringTarget = engine::Deg2Rad(geo::SweepDroppedDegrees);
    auto hinge = std::make_unique<engine::HingeJoint>(world, hingeDef);
    self->sweep = &self->AddChild<Sweep>(std::move(body), std::move(hinge), pivot, hingeDef.Axis);
    self->sweep->LiftedSpringPosition = geo::SweepLiftedDegrees;
    self->sweep->DroppedSpringPosition = geo::SweepDroppedDegrees;
  }

  // The sensors span the lane and both gutters.
  const float sensorBottom = -geo::GutterDepth;
  const Vec3 sensorHalf{aw, (geo::SensorHeight - sensorBottom) / 2, geo::SensorDepth / 2};
  const float sensorY = (geo::SensorHeight + sensorBottom) / 2;
  self->ballSensor = &self->AddChild<BallSensor>(world, Vec3{0, sensorY, geo::BallSensorZ}, sensorHalf);
  self->sweepBallSensor =
      &self->AddChild<SweepBallSensor>(world, Vec3{0, sensorY, geo::SweepBallSensorZ}, sensorHalf);
  self->ballSensor->BallCollider = &ball.Collider();
  self->sweepBallSensor->BallCollider = &ball.Collider();
  return self;
}

void LaneWorld::SetEffectsSoundsEnabled(const std::function<bool()>& isEnabled) {
  ball->IsEffectsSoundsEnabled = isEnabled;
  pins->SetEffectsSoundsEnabled(isEnabled);
}

void LaneWorld::RunFixedStep(float dt) {
  Visit([dt](engine::GameObject& object) { object.OnFixedStep(dt); });
  world->Step(dt);
}
