#include "lane/pin.h"

#include <algorithm>

#include "lane/ball.h"
#include "lane/pin_shape.h"
#include "lane/unit_conversion_helper.h"

int Pin::hitSinglePinAudioClipsIndex = 0;
SoundPacer Pin::hitSinglePinAudioClipPacer;

void Pin::ResetSoundPacing() {
  hitSinglePinAudioClipsIndex = 0;
  hitSinglePinAudioClipPacer = SoundPacer{};
}

Pin::Pin(engine::PhysicsWorld& world, const PinSettings& settings, const engine::Vec3& spot)
    : engine::GameObject("PinBody"),
      HitSinglePinAudioClips(settings.HitSinglePinAudioClips),
      linearSleepThreshold(settings.LinearSleepThreshold),
      angularSleepThreshold(settings.AngularSleepThreshold),
      pitLinearSleepThreshold(settings.PitLinearSleepThreshold),
      pitAngularSleepThreshold(settings.PitAngularSleepThreshold) {
  engine::RigidBodyDef def;
  def.Name = "Pin";
  def.BodyShape = MakePinShape();
  def.BodyShape->SetMaterial({settings.Friction, settings.Restitution, settings.RollingFriction,
                              engine::CombineMode::Average, engine::CombineMode::Multiply,
                              settings.SpinningFriction});
  def.Position = spot;
  def.Mass = UnitConversionHelper::PoundToKilogram(settings.WeightInPounds);
  def.CenterOfMass = settings.CenterOfMass;
  def.LinearSleepThreshold = settings.LinearSleepThreshold;
  def.AngularSleepThreshold = settings.AngularSleepThreshold;
  def.MaxAngularVelocity = settings.MaxAngularVelocity;
  def.MaxDepenetrationVelocity = settings.MaxDepenetrationVelocity;
  def.UserData = static_cast<engine::GameObject*>(this);
  body = std::make_unique<engine::RigidBody>(world, std::move(def));
  body->OnContactBegin = [this](const engine::ContactEvent& contact) { OnContactBegin(contact); };
  AddChild<engine::GameObject>("Pin");
  LocalPosition = spot;
}

void Pin::SetEnabled(bool enabled) {
  body->SetEnabled(enabled);
  SetActive(enabled);
}

void Pin::PutBack(const engine::Vec3& spot) {
  SetEnabled(true);
  body->ResetPose(spot, engine::Quat{});
  prevVelocity = {};
  LocalPosition = spot;
  LocalRotation = {};
}

void Pin::OnFixedStep(float) {
  prevVelocity = body->LinearVelocity();
  bool inPit = body->WorldCenterOfMass().z > PitStartZ;
  if (inPit != isInPit) {
    isInPit = inPit;
    if (inPit) {
      body->SetSleepThresholds(pitLinearSleepThreshold, pitAngularSleepThreshold);
    } else {
      body->SetSleepThresholds(linearSleepThreshold, angularSleepThreshold);
    }
  }
}

void Pin::OnFrame(float) {
  LocalPosition = body->Position();
  LocalRotation = body->Rotation();
}

bool Pin::IsSoundingContact(const engine::ContactEvent& contact) const {
  if (contact.OtherBody == nullptr) return false;
  if (LaneCollider != nullptr && contact.OtherBody == LaneCollider) return true;
  // Every body's user data is the game object that owns it (or null).
  auto* other = static_cast<engine::GameObject*>(contact.OtherBody->UserData);
  if (other == nullptr) return false;
  return dynamic_cast<const Pin*>(other) != nullptr || dynamic_cast<const Ball*>(other) != nullptr ||
         dynamic_cast<const PinSoundSurface*>(other) != nullptr;
}

void Pin::OnContactBegin(const engine::ContactEvent& contact) {
  if (!IsEffectsSoundsEnabled || !IsEffectsSoundsEnabled()) return;
  if (!IsSoundingContact(contact)) return;
  if (!hitSinglePinAudioClipPacer.TryPlay(LaneRealTimeSinceStartup())) return;
  if (!HitSinglePinAudioClips.empty()) {
    int count = static_cast<int>(HitSinglePinAudioClips.size());
    int index = std::clamp(hitSinglePinAudioClipsIndex, 0, count - 1);
    float speedChange = ImpactSpeed(contact, body->LinearVelocity() - prevVelocity);
    if (OneShotAudioSource != nullptr) {
      OneShotAudioSource->PlayOneShot(&HitSinglePinAudioClips[static_cast<std::size_t>(index)],
                                      std::min(speedChange / PinHitFullVolumeSpeed, 1.0f));
    }
    hitSinglePinAudioClipsIndex = (index + 1) % count;
  }
}
