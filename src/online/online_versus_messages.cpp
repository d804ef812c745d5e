#include "online/online_versus_messages.h"

#include <limits>
#include <stdexcept>

#include "records/record_file.h"

namespace {

constexpr std::size_t VectorBytes = 12;
constexpr std::size_t RotationBytes = 16;

void Write(RecordWriter& out, std::int32_t value) { out.WriteInt(value); }

void Write(RecordWriter& out, const engine::Vec3& v) {
  out.WriteReal(v.x);
  out.WriteReal(v.y);
  out.WriteReal(v.z);
}

void Write(RecordWriter& out, const engine::Quat& q) {
  out.WriteReal(q.x);
  out.WriteReal(q.y);
  out.WriteReal(q.z);
  out.WriteReal(q.w);
}

bool Read(RecordReader& in, std::int32_t& value) { return in.ReadInt(value); }

// A vector or rotation is one field: it changes only when all of it was read.
bool Read(RecordReader& in, engine::Vec3& v) {
  engine::Vec3 read;
  if (!(in.ReadReal(read.x) && in.ReadReal(read.y) && in.ReadReal(read.z))) return false;
  v = read;
  return true;
}

bool Read(RecordReader& in, engine::Quat& q) {
  engine::Quat read;
  if (!(in.ReadReal(read.x) && in.ReadReal(read.y) && in.ReadReal(read.z) && in.ReadReal(read.w))) return false;
  q = read;
  return true;
}

// A list goes on the wire as its count, then its items.
template <typename Item>
void WriteList(RecordWriter& out, const std::vector<Item>& items) {
  if (items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("a message list longer than its count can say");
  }
  out.WriteInt(static_cast<std::int32_t>(items.size()));
  for (const Item& item : items) Write(out, item);
}

// Appends the count of items that follows; a count that cannot fit in the bytes left fails
// before any item is read.
template <typename Item>
bool AppendList(RecordReader& in, std::size_t itemBytes, std::vector<Item>& items) {
  std::int32_t count = 0;
  if (!in.ReadCount(count, itemBytes)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    Item item{};
    if (!Read(in, item)) return false;
    items.push_back(item);
  }
  return true;
}

}  // namespace

void OnlineVersusGameStartExchangeMessage::WriteData(RecordWriter& out) const {
  out.WriteInt(AppVersion);
  out.WriteReal(PlayOrderToken);
  out.WriteInt(BallAppearanceIndex);
  out.WriteReal(BallHookRating);
  out.WriteInt(OnlineVersusWinCount);
  out.WriteInt(PreferredOilPatternIndex);
  out.WriteInt(Ball2AppearanceIndex);
  out.WriteReal(Ball2HookRating);
}

bool OnlineVersusGameStartExchangeMessage::ReadData(RecordReader& in) {
  if (!(in.ReadInt(AppVersion) && in.ReadReal(PlayOrderToken) && in.ReadInt(BallAppearanceIndex) &&
        in.ReadReal(BallHookRating) && in.ReadInt(OnlineVersusWinCount))) {
    return false;
  }
  if (Version < 2) return true;
  return in.ReadInt(PreferredOilPatternIndex) && in.ReadInt(Ball2AppearanceIndex) && in.ReadReal(Ball2HookRating);
}

std::string OnlineVersusGameStartExchangeMessage::ToString() const {
  std::string text = RemoteMessage::ToString();
  AppendLine(text, "AppVersion", AppVersion);
  AppendLine(text, "PlayOrderToken", PlayOrderToken);
  AppendLine(text, "BallAppearanceIndex", BallAppearanceIndex);
  AppendLine(text, "BallHookRating", BallHookRating);
  AppendLine(text, "OnlineVersusWinCount", OnlineVersusWinCount);
  AppendLine(text, "PreferredOilPatternIndex", PreferredOilPatternIndex);
  AppendLine(text, "Ball2AppearanceIndex", Ball2AppearanceIndex);
  AppendLine(text, "Ball2HookRating", Ball2HookRating);
  return text;
}

void OnlineVersusBowlNotifyMessage::WriteData(RecordWriter& out) const {
  Write(out, BowlAttribute.Position);
  Write(out, BowlAttribute.Rotation);
  Write(out, BowlAttribute.Velocity);
  Write(out, BowlAttribute.Torque);
}

bool OnlineVersusBowlNotifyMessage::ReadData(RecordReader& in) {
  return Read(in, BowlAttribute.Position) && Read(in, BowlAttribute.Rotation) &&
         Read(in, BowlAttribute.Velocity) && Read(in, BowlAttribute.Torque);
}

void OnlineVersusPhysicsCorrectionMessage::WriteData(RecordWriter& out) const {
  out.WriteInt(FrameIndex);
  out.WriteInt(ShotIndex);
  out.WriteInt(SequenceNumber);
  out.WriteFlag(IsPinsIncluded);
  if (IsPinsIncluded) {
    WriteList(out, PinPositions);
    WriteList(out, PinRotations);
    WriteList(out, PinVelocities);
    WriteList(out, PinAngularVelocities);
  }
  out.WriteFlag(IsBallIncluded);
  if (IsBallIncluded) {
    Write(out, BallPosition);
    Write(out, BallRotation);
    Write(out, BallVelocity);
    Write(out, BallAngularVelocity);
  }
}

bool OnlineVersusPhysicsCorrectionMessage::ReadData(RecordReader& in) {
  if (!(in.ReadInt(FrameIndex) && in.ReadInt(ShotIndex) && in.ReadInt(SequenceNumber) &&
        in.ReadFlag(IsPinsIncluded))) {
    return false;
  }
  if (IsPinsIncluded) {
    // Each list is emptied just before its own count is read.
    PinPositions.clear();
    if (!AppendList(in, VectorBytes, PinPositions)) return false;
    PinRotations.clear();
    if (!AppendList(in, RotationBytes, PinRotations)) return false;
    PinVelocities.clear();
    if (!AppendList(in, VectorBytes, PinVelocities)) return false;
    PinAngularVelocities.clear();
    if (!AppendList(in, VectorBytes, PinAngularVelocities)) return false;
  }
  if (!in.ReadFlag(IsBallIncluded)) return false;
  if (!IsBallIncluded) return true;
  return Read(in, BallPosition) && Read(in, BallRotation) && Read(in, BallVelocity) &&
         Read(in, BallAngularVelocity);
}

std::string OnlineVersusPhysicsCorrectionMessage::ToString() const {
  std::string text = RemoteMessage::ToString();
  AppendLine(text, "FrameIndex", FrameIndex);
  AppendLine(text, "ShotIndex", ShotIndex);
  AppendLine(text, "SequenceNumber", SequenceNumber);
  AppendLine(text, "IsPinsIncluded", IsPinsIncluded);
  AppendLine(text, "IsBallIncluded", IsBallIncluded);
  return text;
}

void OnlineVersusShotResultMessage::WriteData(RecordWriter& out) const {
  out.WriteInt(FrameIndex);
  out.WriteInt(ShotIndex);
  WriteList(out, FallenPinIndices);
}

bool OnlineVersusShotResultMessage::ReadData(RecordReader& in) {
  return in.ReadInt(FrameIndex) && in.ReadInt(ShotIndex) && AppendList(in, 4, FallenPinIndices);
}

std::string OnlineVersusShotResultMessage::ToString() const {
  std::string text = RemoteMessage::ToString();
  AppendLine(text, "FrameIndex", FrameIndex);
  AppendLine(text, "ShotIndex", ShotIndex);
  return text;
}

void OnlineVersusChangeBallMessage::WriteData(RecordWriter& out) const { out.WriteInt(BallIndex); }

bool OnlineVersusChangeBallMessage::ReadData(RecordReader& in) { return in.ReadInt(BallIndex); }

std::string OnlineVersusChangeBallMessage::ToString() const {
  std::string text = RemoteMessage::ToString();
  AppendLine(text, "BallIndex", BallIndex);
  return text;
}
