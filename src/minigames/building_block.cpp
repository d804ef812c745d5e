#include "minigames/building_block.h"

#include <algorithm>
#include <cmath>

namespace AngryBowl {
namespace {

using engine::Vec3;

// A corrugated box with its packing: 200 g per litre of its volume (an empty one is a tenth of
// that and would fly off like a leaf).
constexpr float CardboardBoxDensity = 200;  // kg/m³
// Pine, dried: 500 kg/m³.
constexpr float PineDensity = 500;
// A steel drum's shell of 1.2 mm sheet: 7850 kg/m³ × 0.0012 m (a 208-litre drum, 0.57 m across and
// 0.85 m tall, weighs about 19 kg empty).
constexpr float SteelShellKilogramsPerSquareMetre = 7850 * 0.0012f;
// An aluminium box truss of 290 mm weighs about 4.5 kg per metre; narrower sections have thinner
// chords and braces, in proportion to their width.
constexpr float TrussKilogramsPerMetre = 4.5f;
constexpr float TrussReferenceWidth = 0.29f;

constexpr std::array<const char*, BlockKindCount> Names = {"CardboardBox", "MetalBarrel", "MetalTruss", "WoodPlank",
                                                            "Static"};

// Friction against wood and each other, bounce, and rolling resistance (a barrel on its side
// rolls to a stop within a few metres).
constexpr std::array<BlockMaterial, BlockKindCount> Materials = {{
    {"corrugated cardboard", 0.5f, 0.1f, 0.0f},
    {"painted steel drum", 0.35f, 0.3f, 0.003f},
    {"aluminium truss", 0.4f, 0.25f, 0.0f},
    {"pine plank", 0.45f, 0.35f, 0.0f},
    {"concrete", 0.6f, 0.2f, 0.0f},
}};

float Positive(float v) { return std::max(std::fabs(v), 0.01f); }

}  // namespace

std::function<double()> BuildingBlock::RealTimeSinceStartup = [] { return LaneRealTimeSinceStartup(); };
std::array<int, BlockKindCount> BuildingBlock::hitAudioClipsIndex{};
std::array<SoundPacer, BlockKindCount> BuildingBlock::hitPacers{};

const char* BlockKindName(BlockKind kind) { return Names[static_cast<std::size_t>(kind)]; }

std::optional<BlockKind> BlockKindFromName(const std::string& name) {
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (name == Names[i]) return static_cast<BlockKind>(i);
  }
  return std::nullopt;
}

const BlockMaterial& MaterialOf(BlockKind kind) { return Materials[static_cast<std::size_t>(kind)]; }

float BlockMass(BlockKind kind, const Vec3& sizeIn) {
  const Vec3 size{Positive(sizeIn.x), Positive(sizeIn.y), Positive(sizeIn.z)};
  switch (kind) {
    case BlockKind::CardboardBox: return CardboardBoxDensity * size.x * size.y * size.z;
    case BlockKind::WoodPlank: return PineDensity * size.x * size.y * size.z;
    case BlockKind::MetalBarrel: {
      const float r = size.x / 2;
      const float area = 2 * engine::Pi * r * size.y + 2 * engine::Pi * r * r;
      return SteelShellKilogramsPerSquareMetre * area;
    }
    case BlockKind::MetalTruss: {
      const float length = std::max({size.x, size.y, size.z});
      const float width = std::min({size.x, size.y, size.z});
      return TrussKilogramsPerMetre * length * width / TrussReferenceWidth;
    }
    case BlockKind::Static: return 0;
  }
  return 1;
}

BuildingBlock::BuildingBlock(engine::PhysicsWorld& world, BlockKind kind_, const Vec3& size_, const Vec3& position,
                             const engine::Quat& rotation, bool isStatic)
    : engine::GameObject(BlockKindName(kind_)), kind(kind_), size(size_) {
  if (kind == BlockKind::Static) isStatic = true;
  const Vec3 half{Positive(size.x) / 2, Positive(size.y) / 2, Positive(size.z) / 2};
  engine::RigidBodyDef def;
  def.Name = BlockKindName(kind);
  def.BodyShape = kind == BlockKind::MetalBarrel ? engine::Shape::Cylinder(half.x, half.y) : engine::Shape::Box(half);
  const BlockMaterial& m = MaterialOf(kind);
  def.BodyShape->Name = def.Name;
  def.BodyShape->SetMaterial({m.Friction, m.Restitution, m.RollingFriction, engine::CombineMode::Average,
                              engine::CombineMode::Average, 0});
  def.Type = isStatic ? engine::BodyType::Static : engine::BodyType::Dynamic;
  def.Position = position;
  def.Rotation = rotation;
  def.Mass = isStatic ? 0 : std::max(BlockMass(kind, size), 0.05f);
  if (kind == BlockKind::MetalBarrel && !isStatic) {
    // A hollow drum: its steel lies at the rim, so it turns harder than a solid cylinder.
    const float r = half.x, h = 2 * half.y;
    const float about = def.Mass * r * r;
    const float across = def.Mass * (r * r / 2 + h * h / 12);
    def.Inertia = Vec3{across, about, across};
  }
  // Pieces resting in a structure fall asleep soon, so a standing tower holds perfectly still.
  def.LinearSleepThreshold = 0.05f;
  def.AngularSleepThreshold = 0.1f;
  // A piece pushed out of another comes apart gently.
  def.MaxDepenetrationVelocity = 1;
  def.UserData = static_cast<engine::GameObject*>(this);
  body = std::make_unique<engine::RigidBody>(world, std::move(def));
  body->OnContactBegin = [this](const engine::ContactEvent& contact) { OnContactBegin(contact); };
  LocalPosition = position;
  LocalRotation = rotation;
}

BuildingBlock::~BuildingBlock() = default;

void BuildingBlock::ResetSoundPacing() {
  hitAudioClipsIndex.fill(0);
  hitPacers.fill(SoundPacer{});
}

float BuildingBlock::HitVolume(const engine::ContactEvent& contact) const {
  const float change = (body->LinearVelocity() - prevVelocity).Length();
  float volume = 0;
  switch (kind) {
    case BlockKind::CardboardBox: volume = change / 10 * 0.8f; break;
    case BlockKind::MetalBarrel: volume = change * 0.5f; break;
    case BlockKind::WoodPlank: volume = change * 0.25f * 0.8f; break;
    case BlockKind::MetalTruss: volume = contact.RelativeVelocity.Length() / 13; break;
    case BlockKind::Static: volume = 0; break;
  }
  return std::min(volume, 1.0f);
}

void BuildingBlock::OnFixedStep(float) {
  if (kind != BlockKind::MetalTruss) prevVelocity = body->LinearVelocity();
}

void BuildingBlock::OnFrame(float) {
  LocalPosition = body->Position();
  LocalRotation = body->Rotation();
}

void BuildingBlock::OnContactBegin(const engine::ContactEvent& contact) {
  if (kind == BlockKind::Static || HitAudioClips.empty()) return;
  if (!IsEffectsSoundsEnabled || !IsEffectsSoundsEnabled()) return;
  const auto k = static_cast<std::size_t>(kind);
  if (!hitPacers[k].TryPlay(RealTimeSinceStartup())) return;
  const int count = static_cast<int>(HitAudioClips.size());
  const int index = std::clamp(hitAudioClipsIndex[k], 0, count - 1);
  if (OneShotAudioSource != nullptr) {
    OneShotAudioSource->PlayOneShot(&HitAudioClips[static_cast<std::size_t>(index)], HitVolume(contact));
  }
  hitAudioClipsIndex[k] = (index + 1) % count;
}

}  // namespace AngryBowl
