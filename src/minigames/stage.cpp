#include "minigames/stage.h"

#include <algorithm>
#include <cmath>

#include "control/rotation_helpers.h"
#include "engine/engine.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"

std::vector<Pose> PinPoses(const std::vector<Pin*>& pins) {
  std::vector<Pose> poses;
  for (const Pin* pin : pins) poses.push_back({pin->Body().Position(), pin->Body().Rotation()});
  return poses;
}

void ResetPinPoses(const std::vector<Pin*>& pins, const std::vector<Pose>& poses) {
  for (std::size_t i = 0; i < pins.size() && i < poses.size(); ++i) {
    pins[i]->Body().ResetPose(poses[i].Position, poses[i].Rotation);
    pins[i]->LocalPosition = poses[i].Position;
    pins[i]->LocalRotation = poses[i].Rotation;
  }
}

namespace AngryBowl {
namespace {

using engine::Vec3;

// The looks of the pieces: brown board, red painted drums, bare aluminium, pale pine, concrete.
void RegisterBlockMaterials() {
  engine::MaterialLibrary& library = engine::Engine::Instance().Materials();
  if (library.Has("Cardboard")) return;
  engine::MaterialDescription cardboard;
  cardboard.Colour = {0.42f, 0.25f, 0.11f};
  cardboard.Glossiness = 0.1f;
  library.Register("Cardboard", cardboard);
  engine::MaterialDescription drum;
  drum.Colour = {0.55f, 0.05f, 0.03f};
  drum.Specular = 0.3f;
  drum.Glossiness = 0.6f;
  drum.Metalness = 0.4f;
  library.Register("BarrelPaint", drum);
  engine::MaterialDescription aluminium;
  aluminium.Colour = {0.75f, 0.76f, 0.78f};
  aluminium.Specular = 0.6f;
  aluminium.Glossiness = 0.7f;
  aluminium.Metalness = 1;
  library.Register("Aluminium", aluminium);
  engine::MaterialDescription concrete;
  concrete.Colour = {0.3f, 0.3f, 0.32f};
  concrete.Glossiness = 0.1f;
  library.Register("Concrete", concrete);
}

// A truss section is drawn as its four chords and the rungs between them along its length.
void AddTrussLooks(BuildingBlock& block) {
  const Vec3 s = block.Size();
  int axis = s.x >= s.y && s.x >= s.z ? 0 : (s.y >= s.z ? 1 : 2);
  auto along = [&](float a, float u, float v) -> Vec3 {
    if (axis == 0) return {a, u, v};
    if (axis == 1) return {u, a, v};
    return {u, v, a};
  };
  const float length = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
  const float wu = axis == 0 ? s.y : s.x, wv = axis == 2 ? s.y : s.z;
  const float chord = std::min(wu, wv) * 0.12f;
  int n = 0;
  for (float cu : {-1.0f, 1.0f}) {
    for (float cv : {-1.0f, 1.0f}) {
      auto& c = block.AddChild<engine::MeshRenderer>("Chord" + std::to_string(n++), "Box", "Aluminium");
      c.LocalPosition = along(0, cu * (wu - chord) / 2, cv * (wv - chord) / 2);
      c.LocalScale = along(length, chord, chord);
    }
  }
  const int rungs = std::max(2, static_cast<int>(length / std::max(wu, 0.05f)) + 1);
  for (int i = 0; i <= rungs; ++i) {
    const float a = -length / 2 + length * static_cast<float>(i) / static_cast<float>(rungs);
    for (float cv : {-1.0f, 1.0f}) {
      auto& r = block.AddChild<engine::MeshRenderer>("Rung" + std::to_string(n++), "Box", "Aluminium");
      r.LocalPosition = along(a, 0, cv * (wv - chord) / 2);
      r.LocalScale = along(chord * 0.6f, wu, chord * 0.6f);
    }
  }
}

void AddBlockLooks(BuildingBlock& block) {
  const Vec3 s = block.Size();
  switch (block.Kind()) {
    case BlockKind::CardboardBox: {
      block.AddChild<engine::MeshRenderer>("Renderer", "Box", "Cardboard").LocalScale = s;
      // The packing tape across the top.
      auto& tape = block.AddChild<engine::MeshRenderer>("Tape", "Box", "Cardboard");
      tape.LocalPosition = {0, s.y / 2, 0};
      tape.LocalScale = {s.x * 0.18f, 0.004f, s.z + 0.002f};
      tape.Tint = {1.6f, 1.5f, 1.3f};
      break;
    }
    case BlockKind::MetalBarrel: {
      block.AddChild<engine::MeshRenderer>("Renderer", "Cylinder", "BarrelPaint").LocalScale = s;
      for (float h : {-0.25f, 0.25f}) {  // the rolling hoops
        auto& hoop = block.AddChild<engine::MeshRenderer>("Hoop", "Cylinder", "Aluminium");
        hoop.LocalPosition = {0, h * s.y, 0};
        hoop.LocalScale = {s.x * 1.02f, s.y * 0.03f, s.z * 1.02f};
      }
      break;
    }
    case BlockKind::MetalTruss: AddTrussLooks(block); break;
    case BlockKind::WoodPlank: block.AddChild<engine::MeshRenderer>("Renderer", "Box", "Wood").LocalScale = s; break;
    case BlockKind::Static: block.AddChild<engine::MeshRenderer>("Renderer", "Box", "Concrete").LocalScale = s; break;
  }
}

}  // namespace

float UpTiltDegrees(const engine::Quat& rotation) {
  const Vec3 up{0, 1, 0};
  const Vec3 axis = rotation.Rotate(up);
  const float lengths = axis.Length() * up.Length();
  if (lengths < 1e-15f) return 0;
  const float c = std::clamp(axis.y / lengths, -1.0f, 1.0f);
  return engine::Rad2Deg(std::acos(c));
}

void Stage::Initialize() {
  pinsOriginalPoses = PinPoses(Pins);
  buildingBlocksOriginalPoses.clear();
  for (const BuildingBlock* block : BuildingBlocks) {
    buildingBlocksOriginalPoses.push_back({block->Body().Position(), block->Body().Rotation()});
  }
}

bool Stage::IsAllPinsFallen() const {
  for (const Pin* pin : Pins) {
    if (UpTiltDegrees(pin->Body().Rotation()) < PinDownTiltDegrees) return false;
  }
  return true;
}

void Stage::Reset() {
  ResetPinPoses(Pins, pinsOriginalPoses);
  for (std::size_t i = 0; i < BuildingBlocks.size() && i < buildingBlocksOriginalPoses.size(); ++i) {
    const Pose& pose = buildingBlocksOriginalPoses[i];
    BuildingBlock& block = *BuildingBlocks[i];
    if (engine::RigidBody* body = block.MovingBody()) body->ResetPose(pose.Position, pose.Rotation);
    block.LocalPosition = pose.Position;
    block.LocalRotation = pose.Rotation;
  }
}

std::unique_ptr<Stage> BuildStage(engine::PhysicsWorld& world, const StageData& data, const std::string& name,
                                  const StageBuildOptions& options) {
  if (options.WithLooks) RegisterBlockMaterials();
  auto stage = std::make_unique<Stage>(name);
  for (std::size_t i = 0; i < data.Blocks.size(); ++i) {
    const BlockPlacement& b = data.Blocks[i];
    BuildingBlock& block = stage->AddChild<BuildingBlock>(world, b.Kind, b.Size, b.Position,
                                                          EulerRotation(b.RotationDegrees), b.IsStatic);
    block.OneShotAudioSource = options.OneShotAudioSource;
    block.HitAudioClips = options.BlockHitAudioClips[static_cast<std::size_t>(b.Kind)];
    block.IsEffectsSoundsEnabled = options.IsEffectsSoundsEnabled;
    if (options.WithLooks) AddBlockLooks(block);
    stage->BuildingBlocks.push_back(&block);
  }
  for (std::size_t i = 0; i < data.Pins.size(); ++i) {
    const PinPlacement& p = data.Pins[i];
    Pin& pin = stage->AddChild<Pin>(world, options.Pin, p.Position);
    pin.SetName("Pin" + std::to_string(i + 1));
    const engine::Quat rotation = EulerRotation(p.RotationDegrees);
    pin.Body().ResetPose(p.Position, rotation);
    pin.LocalRotation = rotation;
    pin.OneShotAudioSource = options.OneShotAudioSource;
    pin.LaneCollider = options.LaneCollider;
    pin.PitStartZ = options.PitStartZ;
    pin.IsEffectsSoundsEnabled = options.IsEffectsSoundsEnabled;
    if (options.WithLooks) {
      engine::GameObject* visible = pin.FindChild("Pin");
      engine::GameObject& holder = visible != nullptr ? *visible : static_cast<engine::GameObject&>(pin);
      holder.AddChild<engine::MeshRenderer>("PinRenderer", "Pin", options.PinMaterial);
    }
    stage->Pins.push_back(&pin);
  }
  return stage;
}

std::array<std::vector<engine::AudioClip>, BlockKindCount> BlockHitAudioClipNames() {
  std::array<std::vector<engine::AudioClip>, BlockKindCount> clips;
  const char* stems[] = {"block_cardboard_box_hit", "block_metal_barrel_hit", "block_metal_truss_hit",
                         "block_wood_plank_hit"};
  for (std::size_t k = 0; k < 4; ++k) {
    for (int i = 0; i < BlockHitClipsPerKind; ++i) {
      clips[k].push_back({std::string("sounds/") + stems[k] + "_" + std::to_string(i) + ".wav"});
    }
  }
  return clips;
}

}  // namespace AngryBowl
