// One stage of the structure mini-game: a scene object whose children are the stage's pins and
// building blocks, with the poses they were built in (to rebuild the stage for a new game) and
// the test of a cleared stage.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "lane/pin.h"
#include "minigames/building_block.h"
#include "minigames/stage_file.h"

// A recorded place of a body: position and rotation.
struct Pose {
  engine::Vec3 Position;
  engine::Quat Rotation;
};

// The pins' poses now, in order; and every pin put back to its pose (displayed and body pose),
// at rest.
std::vector<Pose> PinPoses(const std::vector<Pin*>& pins);
void ResetPinPoses(const std::vector<Pin*>& pins, const std::vector<Pose>& poses);

namespace AngryBowl {

// A pin counts as down once its own up axis leans this far from the world's up.
inline constexpr float PinDownTiltDegrees = 15;

// Degrees between the world's up and the up axis of a body turned by rotation; 0 when the two
// cannot be compared (a rotation that is not a unit quaternion collapsing the axis).
float UpTiltDegrees(const engine::Quat& rotation);

class Stage : public engine::GameObject {
public:
  explicit Stage(std::string name) : engine::GameObject(std::move(name)) {}

  // Set when the stage is built.
  std::vector<Pin*> Pins;
  std::vector<BuildingBlock*> BuildingBlocks;

  // Records the pose of every pin, then of every block (once, after building).
  void Initialize();
  // True when no pin stands within 15° of upright; a stage without pins is cleared.
  bool IsAllPinsFallen() const;
  // Every pin, then every block, back to its recorded pose, at rest.
  void Reset();

  const std::vector<Pose>& PinsOriginalPoses() const { return pinsOriginalPoses; }
  const std::vector<Pose>& BuildingBlocksOriginalPoses() const { return buildingBlocksOriginalPoses; }

private:
  std::vector<Pose> pinsOriginalPoses;
  std::vector<Pose> buildingBlocksOriginalPoses;
};

// What a stage is built with besides its data.
struct StageBuildOptions {
  PinSettings Pin;  // the lane's pins (hit clips included)
  engine::OneShotAudioSource* OneShotAudioSource = nullptr;
  const engine::RigidBody* LaneCollider = nullptr;
  float PitStartZ = 1e9f;
  std::function<bool()> IsEffectsSoundsEnabled;
  // Hit clips of each block kind, in BlockKind order.
  std::array<std::vector<engine::AudioClip>, BlockKindCount> BlockHitAudioClips;
  // With a window: the pins' and blocks' renderers, the pins in this material.
  bool WithLooks = false;
  std::string PinMaterial = "PinClassic";
};

// Builds the stage's pins and blocks in world as children of a new Stage (not yet initialised).
std::unique_ptr<Stage> BuildStage(engine::PhysicsWorld& world, const StageData& data, const std::string& name,
                                  const StageBuildOptions& options);

// The resource names of each kind's hit clips ("sounds/block_cardboard_box_hit_0.wav" …).
std::array<std::vector<engine::AudioClip>, BlockKindCount> BlockHitAudioClipNames();
inline constexpr int BlockHitClipsPerKind = 4;

}  // namespace AngryBowl
