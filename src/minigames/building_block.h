// The pieces the structures are built of: cardboard boxes, steel barrels, aluminium truss
// sections, pine planks and static pieces (concrete and steel that never move). Each movable
// piece is a rigid body with the size, mass, friction and bounce of the real thing, and sounds
// when a contact begins, paced per kind.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "lane/pin.h"
#include "lane/sound_pacing.h"

namespace AngryBowl {

enum class BlockKind { CardboardBox = 0, MetalBarrel = 1, MetalTruss = 2, WoodPlank = 3, Static = 4 };
inline constexpr int BlockKindCount = 5;

const char* BlockKindName(BlockKind kind);
std::optional<BlockKind> BlockKindFromName(const std::string& name);

// The real material of each kind.
struct BlockMaterial {
  const char* Description;
  float Friction;
  float Restitution;
  float RollingFriction;
};
const BlockMaterial& MaterialOf(BlockKind kind);

// The mass of a piece of this kind and size (metres; a barrel's size is its diameter, height,
// diameter): a box and a plank by the density of the whole piece, a barrel by its steel shell,
// a truss section by its length.
float BlockMass(BlockKind kind, const engine::Vec3& size);

// One piece of a structure. Static pieces have a static body (they hold things up but never
// move); the others are dynamic. Pins sound against every piece.
class BuildingBlock : public engine::GameObject, public PinSoundSurface {
public:
  BuildingBlock(engine::PhysicsWorld& world, BlockKind kind, const engine::Vec3& size, const engine::Vec3& position,
                const engine::Quat& rotation, bool isStatic);
  ~BuildingBlock() override;

  BlockKind Kind() const { return kind; }
  const engine::Vec3& Size() const { return size; }
  bool IsStatic() const { return body->Type() == engine::BodyType::Static; }
  engine::RigidBody& Body() const { return *body; }
  // The rigid body that moves, or null for a static piece (it only has its displayed pose).
  engine::RigidBody* MovingBody() const { return IsStatic() ? nullptr : body.get(); }

  // The block's sound player and its clips (set by the scene); absent means silent.
  engine::OneShotAudioSource* OneShotAudioSource = nullptr;
  std::vector<engine::AudioClip> HitAudioClips;
  std::function<bool()> IsEffectsSoundsEnabled;

  // The volume of a hit: by the change of the block's velocity over the step for boxes, barrels
  // and planks, by the contact's relative speed for a truss; at most 1.
  float HitVolume(const engine::ContactEvent& contact) const;

  // Pacing of each kind's hits, shared by every block of that kind: the next clip and the real
  // time of the last play.
  static int HitAudioClipsIndex(BlockKind kind) { return hitAudioClipsIndex[static_cast<std::size_t>(kind)]; }
  static double HitAudioClipLastPlayedTime(BlockKind kind) {
    return hitPacers[static_cast<std::size_t>(kind)].LastPlayedTime;
  }
  static void ResetSoundPacing();  // tests
  // Clock of the pacing (real time since start-up); tests may replace it.
  static std::function<double()> RealTimeSinceStartup;

  void OnFixedStep(float fixedDeltaTime) override;
  void OnFrame(float deltaTime) override;
  // The sound of a contact that began (called by the body's contact listener).
  void OnContactBegin(const engine::ContactEvent& contact);

private:
  BlockKind kind;
  engine::Vec3 size;
  std::unique_ptr<engine::RigidBody> body;
  engine::Vec3 prevVelocity;  // at the end of the previous step (not kept for a truss)

  static std::array<int, BlockKindCount> hitAudioClipsIndex;
  static std::array<SoundPacer, BlockKindCount> hitPacers;
};

}  // namespace AngryBowl
