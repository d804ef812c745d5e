#include "lane/pins_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/invariant.h"
#include "lane/pin_rack_layout.h"
#include "lane/pin_state.h"
#include "lane/split_table.h"

PinsManager::PinsManager(engine::PhysicsWorld& world, const PinsManagerSettings& settings)
    : engine::GameObject("PinsManager"),
      pinCount(std::max(settings.PinCount, 0)),
      pin1Position(settings.Pin1Position),
      pinsRackScale(settings.PinsRackScale),
      spottingTolerance(std::max(settings.SpottingTolerance, 0.0f)),
      spottingRandom(settings.SpottingSeed) {
  pinPositions = ComputePinPositions(pinCount, pin1Position, pinsRackScale);
  pins.reserve(pinPositions.size());
  for (std::size_t i = 0; i < pinPositions.size(); ++i) {
    Pin& pin = AddChild<Pin>(world, settings.Pin, pinPositions[i]);
    pin.SetName("Pin" + std::to_string(i + 1));
    pin.OneShotAudioSource = settings.OneShotAudioSource;
    pin.LaneCollider = settings.LaneCollider;
    pin.PitStartZ = settings.PitStartZ;
    pins.push_back(&pin);
  }
}

engine::Vec3 PinsManager::SpottedPosition(std::size_t index) {
  // Called for each of the rack's pins, which were made one per spot.
  SIXTYFEET_ASSERT(index < pinPositions.size() && pins.size() == pinPositions.size());
  const engine::Vec3& spot = pinPositions[index];
  if (spottingTolerance <= 0) return spot;
  // Uniform over the disc: the square root keeps the outer ring as likely as its area.
  float radius = spottingTolerance * std::sqrt(spottingRandom.Value());
  float angle = spottingRandom.Range(0.0f, 2 * engine::Pi);
  return {spot.x + radius * std::cos(angle), spot.y, spot.z + radius * std::sin(angle)};
}

void PinsManager::ResetPins() {
  for (std::size_t i = 0; i < pins.size(); ++i) pins[i]->PutBack(SpottedPosition(i));
}

void PinsManager::SetPinsForSpare(const std::vector<int>& fallenPinIndices) {
  for (std::size_t i = 0; i < pins.size(); ++i) {
    bool listed = std::find(fallenPinIndices.begin(), fallenPinIndices.end(), static_cast<int>(i)) !=
                  fallenPinIndices.end();
    if (listed) {
      pins[i]->SetEnabled(false);
    } else {
      pins[i]->PutBack(SpottedPosition(i));
    }
  }
}

bool PinsManager::IsPinFallen(int index) const {
  if (index < 0 || index >= static_cast<int>(pins.size())) return false;
  const engine::RigidBody& body = pins[static_cast<std::size_t>(index)]->Body();
  return ::IsPinFallen(body.Position(), body.Rotation(), pinPositions[static_cast<std::size_t>(index)]);
}

bool PinsManager::IsAllPinsFallen() const {
  for (std::size_t i = 0; i < pins.size(); ++i) {
    if (pins[i]->IsEnabled() && !IsPinFallen(static_cast<int>(i))) return false;
  }
  return true;
}

bool PinsManager::IsAnyPinFallen() const { return GetFallenPinCount() > 0; }

int PinsManager::GetFallenPinCount() const { return static_cast<int>(GetFallenPinIndices().size()); }

std::vector<int> PinsManager::GetFallenPinIndices() const {
  std::vector<int> fallen;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    if (pins[i]->IsEnabled() && IsPinFallen(static_cast<int>(i))) fallen.push_back(static_cast<int>(i));
  }
  return fallen;
}

bool PinsManager::IsSplit(const std::vector<int>& fallenPinIndices) const {
  return IsSplitLeave(pinCount, fallenPinIndices);
}

void PinsManager::ApplyPinAppearance(int pinAppearanceIndex, int pinMaterialCount) {
  if (pinAppearanceIndex >= 0 && pinAppearanceIndex < pinMaterialCount) pinMaterialIndex = pinAppearanceIndex;
}

void PinsManager::SetEffectsSoundsEnabled(std::function<bool()> isEnabled) {
  for (Pin* pin : pins) pin->IsEffectsSoundsEnabled = isEnabled;
}
