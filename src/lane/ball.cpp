#include "lane/ball.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "lane/oil_friction.h"
#include "lane/pin.h"
#include "lane/unit_conversion_helper.h"

SoundPacer Ball::laneHitPacer;
SoundPacer Ball::rearCushionHitPacer;

void Ball::ResetSoundPacing() {
  laneHitPacer = SoundPacer{};
  rearCushionHitPacer = SoundPacer{};
}

Ball::Ball(engine::PhysicsWorld& world, const BallSettings& settings, const engine::Vec3& position)
    : engine::GameObject("Ball"),
      BallHitLaneAudioClip(settings.BallHitLaneAudioClip),
      BallHitRearCushionAudioClip(settings.BallHitRearCushionAudioClip),
      weightInPounds(settings.WeightInPounds) {
  float mass = UnitConversionHelper::PoundToKilogram(settings.WeightInPounds);
  // RadiusOfGyration is the low (x) axis's; the other two are higher by the differential.
  const float lowRg = settings.RadiusOfGyration;
  const float highRg = settings.RadiusOfGyration + std::max(settings.RadiusOfGyrationDifferential, 0.0f);
  engine::RigidBodyDef def;
  def.Name = "Ball";
  def.Type = engine::BodyType::Kinematic;
  def.BodyShape = engine::Shape::Sphere(lane_geometry::BallRadius);
  def.BodyShape->Name = "Ball";
  // The friction is rewritten every step from the oil; the lane passes it through unchanged.
  def.BodyShape->SetMaterial({Friction, settings.Restitution, settings.RollingFriction,
                              engine::CombineMode::Average, engine::CombineMode::Multiply});
  def.Position = position;
  def.Mass = mass;
  def.CenterOfMass = def.BodyShape->CenterOfMass() + settings.CenterOfMassOffset;
  def.Inertia = engine::Vec3{mass * lowRg * lowRg, mass * highRg * highRg, mass * highRg * highRg};
  def.LinearSleepThreshold = settings.LinearSleepThreshold;
  def.AngularSleepThreshold = settings.AngularSleepThreshold;
  def.MaxAngularVelocity = settings.MaxAngularVelocity;
  // Swept as a slightly smaller sphere whenever it moves more than its radius in a step (above
  // about 13 m/s at 120 steps a second), so even a 14 m/s ball cannot pass through a pin or the
  // kickbacks. Not at the speeds balls meet the pins with: the sweep stops the ball at the first
  // touch for the rest of its step, which took a sixth of a pocket hit's drive at 6-7 m/s and
  // left the 9 pin on most 6-degree strike balls.
  def.CcdMotionThreshold = lane_geometry::BallRadius;
  def.CcdSweptSphereRadius = 0.9f * lane_geometry::BallRadius;
  def.UserData = static_cast<engine::GameObject*>(this);
  body = std::make_unique<engine::RigidBody>(world, std::move(def));
  body->OnContactBegin = [this](const engine::ContactEvent& contact) { OnContactBegin(contact); };
  body->OnContactEnd = [this](const engine::ContactEvent& contact) { OnContactEnd(contact); };
  LocalPosition = position;
}

void Ball::ChooseOilMap() {
  isOilMapChosen = true;
  int index = ChooseOilMapIndex(OilMapChoice);
  activeOilMap = FindOilMap(index);
  if (activeOilMap == nullptr) {
    engine::LogError("The oil pattern index " + std::to_string(index) +
                     " is out of range; the ball plays on the House pattern's oil.");
  }
}

float Ball::OilFactor() const {
  // No map could be chosen: the House pattern is the lane every player knows.
  const OilMap* map = activeOilMap != nullptr ? activeOilMap : &GetOilMapTable().HouseOilMap;
  engine::Vec3 p = body->Position();
  return OilFactorAt(map, p.x, p.z, OilLeftBound, OilRightBound);
}

void Ball::StartShotTracking(std::optional<bool> leftHanded) {
  const engine::Vec3 v = body->LinearVelocity();
  const engine::Vec3 w = body->AngularVelocity();
  shotTracker.emplace(Alley, leftHanded.value_or(ShotTracker::IsLeftHandedRelease(v, w)), body->Position(), v, w);
  touchedPinSinceStep = false;
}

void Ball::OnFixedStep(float fixedDeltaTime) {
  // The state now is the one the last physics step left.
  if (shotTracker && !body->IsKinematic()) {
    shotTracker->Step(fixedDeltaTime, body->Position(), body->LinearVelocity(), body->AngularVelocity(),
                      touchedPinSinceStep);
    touchedPinSinceStep = false;
  }
  if (!isOilMapChosen) ChooseOilMap();
  body->BodyShape().SetFriction(OilFactor() * Friction);

  engine::Vec3 v = body->LinearVelocity();
  if (BallRollAudioSource != nullptr) BallRollAudioSource->SetVolume(std::min(v.Length() / RollFullVolumeSpeed, 1.0f));
  prevVelocity = v;
}

void Ball::OnFrame(float) {
  LocalPosition = body->Position();
  LocalRotation = body->Rotation();
}

void Ball::ResetAudio() {
  if (BallRollAudioSource != nullptr) BallRollAudioSource->Stop();
}

void Ball::OnContactBegin(const engine::ContactEvent& contact) {
  if (contact.OtherBody != nullptr &&
      dynamic_cast<Pin*>(static_cast<engine::GameObject*>(contact.OtherBody->UserData)) != nullptr) {
    touchedPinSinceStep = true;
  }
  if (!IsEffectsSoundsEnabled || !IsEffectsSoundsEnabled()) return;
  const engine::RigidBody* other = contact.OtherBody;
  if (other == nullptr) return;
  float impactSpeed = ImpactSpeed(contact, body->LinearVelocity() - prevVelocity);
  double now = LaneRealTimeSinceStartup();
  if (other == LaneCollider) {
    if (laneHitPacer.TryPlay(now) && OneShotAudioSource != nullptr) {
      OneShotAudioSource->PlayOneShot(&BallHitLaneAudioClip, std::min(impactSpeed / LaneHitFullVolumeSpeed, 1.0f));
    }
    if (BallRollAudioSource != nullptr && !BallRollAudioSource->IsPlaying()) BallRollAudioSource->Play();
  } else if (other == PitFloorCollider || other == RearCushionCollider) {
    if (rearCushionHitPacer.TryPlay(now) && OneShotAudioSource != nullptr) {
      OneShotAudioSource->PlayOneShot(&BallHitRearCushionAudioClip,
                                      std::min(impactSpeed / RearCushionHitSpeed * RearCushionHitVolume, 1.0f));
    }
  }
  // Gutters are silent; pins, the sweep and the walls make no ball sound (pins sound themselves).
}

void Ball::OnContactEnd(const engine::ContactEvent& contact) {
  if (contact.OtherBody != nullptr && contact.OtherBody == LaneCollider) ResetAudio();
}
