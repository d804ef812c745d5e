#include "ai/ai_table_file.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "control/bowl_release.h"
#include "lane/lane_geometry.h"

namespace {

void PutInt(std::vector<std::uint8_t>& out, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void PutFloat(std::vector<std::uint8_t>& out, float value) { PutInt(out, std::bit_cast<std::int32_t>(value)); }

// Reads little-endian values from the front of the bytes; every read checks what is left.
class Reader {
public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

  std::size_t Remaining() const { return bytes.size() - offset; }

  bool Int(std::int32_t& value) {
    if (Remaining() < 4) return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[offset + static_cast<std::size_t>(i)]) << (8 * i);
    offset += 4;
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  bool Float(float& value) {
    std::int32_t bits = 0;
    if (!Int(bits)) return false;
    value = std::bit_cast<float>(bits);
    return true;
  }

private:
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeAITable(const AIBowlAttributeTable& table) {
  std::vector<std::uint8_t> out;
  out.reserve(AITableHeaderBytes + AITableEntryBytes * table.size());
  PutInt(out, AITableFileVersion);
  PutInt(out, static_cast<std::int32_t>(table.size()));
  for (const auto& [key, a] : table) {
    PutInt(out, key);
    for (float v : {a.Position.x, a.Position.y, a.Position.z, a.Rotation.x, a.Rotation.y, a.Rotation.z,
                    a.Rotation.w, a.Velocity.x, a.Velocity.y, a.Velocity.z, a.Torque.x, a.Torque.y, a.Torque.z}) {
      PutFloat(out, v);
    }
  }
  return out;
}

namespace {

// Reads the entries one by one while the bytes last, taking only those isSound lets through.
template <typename IsSound>
AITableDecodeResult DecodeEntries(std::span<const std::uint8_t> bytes, AIBowlAttributeTable& table, IsSound isSound) {
  using enum AITableDecodeResult;
  Reader in(bytes);
  std::int32_t version = 0;
  if (!in.Int(version)) return Damaged;
  if (version < 1) return Complete;
  if (version > AITableFileVersion) return UnknownVersion;
  std::int32_t count = 0;
  if (!in.Int(count)) return Damaged;
  // The count is only a promise: entries are read one by one while the bytes last.
  for (std::int32_t k = 0; k < count; ++k) {
    if (in.Remaining() < AITableEntryBytes) return Damaged;
    std::int32_t key = 0;
    BowlAttribute a;
    in.Int(key);
    float* fields[] = {&a.Position.x, &a.Position.y, &a.Position.z, &a.Rotation.x, &a.Rotation.y,
                       &a.Rotation.z, &a.Rotation.w, &a.Velocity.x, &a.Velocity.y, &a.Velocity.z,
                       &a.Torque.x,   &a.Torque.y,   &a.Torque.z};
    for (float* field : fields) in.Float(*field);
    if (!isSound(static_cast<std::size_t>(k))) continue;
    if (!table.emplace(key, a).second) return Damaged;
  }
  return Complete;
}

}  // namespace

AITableDecodeResult DecodeAITable(std::span<const std::uint8_t> bytes, AIBowlAttributeTable& table) {
  return DecodeEntries(bytes, table, [](std::size_t) { return true; });
}

AITableDecodeResult DecodeAITable(std::span<const std::uint8_t> bytes, AIBowlAttributeTable& table,
                                  const engine::ContentFileChecksums& entryChecksums, std::vector<std::size_t>& damaged) {
  return DecodeEntries(bytes, table, [&](std::size_t k) {
    if (entryChecksums.PartMatches(bytes, k)) return true;
    damaged.push_back(k);
    return false;
  });
}

engine::ContentFileChecksums AITableChecksums(std::span<const std::uint8_t> bytes) {
  return engine::ChecksumsOf(bytes, AITableHeaderBytes, AITableEntryBytes);
}

namespace {

// A release starts on the approach, at most a foot past the foul line (a ball let go late rolls
// on a little before it touches the lane), with the ball no higher than a metre.
constexpr float ReleaseHalfWidth = lane_geometry::LaneWidth / 2;
constexpr float ReleaseLatestZ = lane_geometry::Foot;
constexpr float ReleaseHighestY = 1.0f;
// A ball turned further than this from the lane's length leaves it long before the pins.
constexpr float MaxReleaseDegreesOffLane = 10.0f;

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

std::optional<std::string> AITableEntryFault(const BowlAttribute& e) {
  for (float v : {e.Position.x, e.Position.y, e.Position.z, e.Rotation.x, e.Rotation.y, e.Rotation.z, e.Rotation.w,
                  e.Velocity.x, e.Velocity.y, e.Velocity.z, e.Torque.x, e.Torque.y, e.Torque.z}) {
    if (!std::isfinite(v)) return "a value is not a finite number";
  }
  const double speed = std::hypot(static_cast<double>(e.Velocity.x), static_cast<double>(e.Velocity.y),
                                  static_cast<double>(e.Velocity.z));
  if (speed < MinReleaseSpeed || speed > MaxReleaseSpeed) {
    return "release speed " + Number(static_cast<float>(speed)) + " m/s is outside " + Number(MinReleaseSpeed) + " to " +
           Number(MaxReleaseSpeed) + " m/s";
  }
  if (std::fabs(e.Position.x) > ReleaseHalfWidth || e.Position.z < lane_geometry::ApproachStartZ ||
      e.Position.z > ReleaseLatestZ || e.Position.y < 0 || e.Position.y > ReleaseHighestY) {
    return "release position (" + Number(e.Position.x) + ", " + Number(e.Position.y) + ", " + Number(e.Position.z) +
           ") is off the approach";
  }
  const double cosOffLane = std::cos(static_cast<double>(MaxReleaseDegreesOffLane) * 3.14159265358979 / 180.0);
  if (e.Velocity.z < speed * cosOffLane) {
    return "velocity (" + Number(e.Velocity.x) + ", " + Number(e.Velocity.y) + ", " + Number(e.Velocity.z) +
           ") does not point down the lane";
  }
  return std::nullopt;
}
