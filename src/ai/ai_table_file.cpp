#include "ai/ai_table_file.h"

#include <bit>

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

bool DecodeAITable(std::span<const std::uint8_t> bytes, AIBowlAttributeTable& table) {
  Reader in(bytes);
  std::int32_t version = 0;
  if (!in.Int(version)) return false;
  if (version < 1) return true;
  std::int32_t count = 0;
  if (!in.Int(count)) return false;
  // The count is only a promise: entries are read one by one while the bytes last.
  for (std::int32_t k = 0; k < count; ++k) {
    if (in.Remaining() < AITableEntryBytes) return false;
    std::int32_t key = 0;
    BowlAttribute a;
    in.Int(key);
    float* fields[] = {&a.Position.x, &a.Position.y, &a.Position.z, &a.Rotation.x, &a.Rotation.y,
                       &a.Rotation.z, &a.Rotation.w, &a.Velocity.x, &a.Velocity.y, &a.Velocity.z,
                       &a.Torque.x,   &a.Torque.y,   &a.Torque.z};
    for (float* field : fields) in.Float(*field);
    if (!table.emplace(key, a).second) return false;
  }
  return true;
}
