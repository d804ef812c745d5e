// The pins of a bowling scene: lays out the rack for any pin count, creates the pins, puts them
// back on their spots, tells which have fallen, leaves the standing pins for a spare ball and
// judges splits.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "lane/pin.h"
#include "rules/pin_spotting_seed.h"
#include "scoring/pin_rack.h"

// The rack's scene values.
struct PinsManagerSettings {
  int PinCount = 10;
  engine::Vec3 Pin1Position{0, 0, lane_geometry::HeadPinZ};  // the head pin's spot
  float PinsRackScale = 1;  // multiplies every spacing of the rack
  PinSettings Pin;          // the pin template
  engine::OneShotAudioSource* OneShotAudioSource = nullptr;  // handed to every pin
  const engine::RigidBody* LaneCollider = nullptr;           // handed to every pin
  float PitStartZ = std::numeric_limits<float>::infinity();  // handed to every pin
  // A pinsetter sets each pin down within a fraction of an inch of its spot, never exactly on
  // it: how far (metres, a uniform disc) and the seed of those small misses.
  float SpottingTolerance = lane_geometry::PinSpottingTolerance;
  std::uint32_t SpottingSeed = 1;
};


class PinsManager : public engine::GameObject, public PinRack {
public:
  PinsManager(engine::PhysicsWorld& world, const PinsManagerSettings& settings);

  int PinCount() const override { return pinCount; }
  const engine::Vec3& Pin1Position() const { return pin1Position; }
  float PinsRackScale() const { return pinsRackScale; }
  // The spot of each pin and the pins themselves, by pin index.
  const std::vector<engine::Vec3>& PinPositions() const { return pinPositions; }
  const std::vector<Pin*>& Pins() const { return pins; }

  // Full rack: every pin enabled, on its spot (within the spotting tolerance), upright, at rest.
  void ResetPins();
  // Leave for the second ball: the listed pins leave the lane, every other pin goes back on its
  // spot upright and at rest. Indices outside the rack are ignored.
  void SetPinsForSpare(const std::vector<int>& fallenPinIndices);

  // These look only at the pins on the lane (enabled); pins put away are ignored.
  bool IsAllPinsFallen() const;
  bool IsAnyPinFallen() const;
  int GetFallenPinCount() const;
  std::vector<int> GetFallenPinIndices() const;  // ascending
  bool IsPinFallen(int index) const;

  // Split test for a first ball: only a ten-pin rack with the head pin down can show one.
  bool IsSplit(const std::vector<int>& fallenPinIndices) const override;

  // Restarts the pinsetter's small misses from seed (tools and tests that repeat a shot).
  void SeedSpotting(std::uint32_t seed) { spottingRandom.Seed(seed); }
  // Where the pinsetter's misses stand, so a continued game sets its racks as it would have.
  engine::Random::State SpottingState() const { return spottingRandom.GetState(); }
  bool SetSpottingState(const engine::Random::State& state) { return spottingRandom.SetState(state); }

  // The player's pin look: a valid index into the pin materials marks every pin's visible part
  // with it; an index out of range leaves the template's look.
  void ApplyPinAppearance(int pinAppearanceIndex, int pinMaterialCount);
  int PinMaterialIndex() const { return pinMaterialIndex; }  // −1: the template's look

  // The player's effects-sounds setting, passed on to every pin.
  void SetEffectsSoundsEnabled(std::function<bool()> isEnabled);

private:
  engine::Vec3 SpottedPosition(std::size_t index);

  int pinCount;
  engine::Vec3 pin1Position;
  float pinsRackScale;
  std::vector<engine::Vec3> pinPositions;
  std::vector<Pin*> pins;  // children of this object
  float spottingTolerance;
  engine::Random spottingRandom;
  int pinMaterialIndex = -1;
};
