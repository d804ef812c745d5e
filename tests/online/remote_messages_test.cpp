// The online versus messages byte for byte: each type's layout, length and text form, the
// version rules, every truncation, list counts that lie, and the log lines of each failure.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "engine/log.h"
#include "online/online_versus_messages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Expected wire bytes written out by hand, field by field.
class Wire {
public:
  Wire& Int(std::int32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift));
    return *this;
  }
  Wire& Real(float v) { return Int(std::bit_cast<std::int32_t>(v)); }
  Wire& Reals(std::initializer_list<float> values) {
    for (float v : values) Real(v);
    return *this;
  }
  Wire& Flag(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  operator Bytes() const { return bytes; }
  operator std::span<const std::uint8_t>() const { return bytes; }
  Bytes bytes;
};

constexpr const char* ReadException = "Decode failed (Read Exception).";
constexpr const char* WrongType = "Decode failed (Wrong RemoteMessageType).";

// The one error line the log holds, or a note of what it held instead.
std::string OnlyErrorLine(const engine::LogCapture& log) {
  if (log.Lines().size() != 1) return std::to_string(log.Lines().size()) + " lines";
  if (log.Lines()[0].Level != engine::LogLevel::Error) return "not an error line";
  return log.Lines()[0].Text;
}

// Keeps standard error quiet while thousands of expected failures are logged.
struct QuietStderr {
  QuietStderr() { engine::SetLogToStderr(false); }
  ~QuietStderr() { engine::SetLogToStderr(true); }
};

std::unique_ptr<RemoteMessage> Decoded(RemoteMessageType type, const Bytes& bytes, bool& ok) {
  std::unique_ptr<RemoteMessage> message = CreateRemoteMessage(type);
  ok = message->Decode(bytes);
  return message;
}

// A pin entry with values that tell pins and components apart.
engine::Vec3 PinVector(int pin, float kind) { return {kind + pin, kind + pin + 0.25f, kind + pin + 0.5f}; }
engine::Quat PinQuat(int pin) { return {pin + 0.1f, pin + 0.2f, pin + 0.3f, pin + 0.4f}; }

std::unique_ptr<OnlineVersusPhysicsCorrectionMessage> Correction(int pins, bool ball) {
  auto m = std::make_unique<OnlineVersusPhysicsCorrectionMessage>();
  m->SequenceNumber = 7;
  m->FrameIndex = 9;
  m->ShotIndex = 2;
  m->IsPinsIncluded = pins > 0;
  for (int pin = 0; pin < pins; ++pin) {
    m->PinPositions.push_back(PinVector(pin, 100));
    m->PinRotations.push_back(PinQuat(pin));
    m->PinVelocities.push_back(PinVector(pin, 200));
    m->PinAngularVelocities.push_back(PinVector(pin, 300));
  }
  m->IsBallIncluded = ball;
  if (ball) {
    m->BallPosition = {0.1f, 0.11f, 18.0f};
    m->BallRotation = {0.5f, -0.5f, 0.5f, 0.5f};
    m->BallVelocity = {-0.2f, 0, 7.5f};
    m->BallAngularVelocity = {30, -1, 2};
  }
  return m;
}

Bytes CorrectionWire(int pins, bool ball) {
  Wire w;
  w.Int(2).Int(1).Int(9).Int(2).Int(7).Flag(pins > 0 ? 1 : 0);
  if (pins > 0) {
    auto vectors = [&](float kind) {
      w.Int(pins);
      for (int pin = 0; pin < pins; ++pin) w.Reals({kind + pin, kind + pin + 0.25f, kind + pin + 0.5f});
    };
    vectors(100);
    w.Int(pins);
    for (int pin = 0; pin < pins; ++pin) w.Reals({pin + 0.1f, pin + 0.2f, pin + 0.3f, pin + 0.4f});
    vectors(200);
    vectors(300);
  }
  w.Flag(ball ? 1 : 0);
  if (ball) w.Reals({0.1f, 0.11f, 18.0f, 0.5f, -0.5f, 0.5f, 0.5f, -0.2f, 0, 7.5f, 30, -1, 2});
  return w;
}

struct LayoutCase {
  std::string Name;
  std::function<std::unique_ptr<RemoteMessage>()> Make;
  Bytes Expected;
  std::size_t Length;
  std::string Text;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.Name; }

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  cases.push_back({"ChangeBall",
                   [] {
                     auto m = std::make_unique<OnlineVersusChangeBallMessage>();
                     m->BallIndex = 1;
                     return m;
                   },
                   Bytes{4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 12,
                   "RemoteMessageType: OnlineVersusChangeBall\nVersion: 1\nBallIndex: 1\n"});
  cases.push_back({"GameStartExchange",
                   [] {
                     auto m = std::make_unique<OnlineVersusGameStartExchangeMessage>();
                     m->PlayOrderToken = 0.625f;
                     m->BallAppearanceIndex = 3;
                     m->BallHookRating = 2.5f;
                     m->OnlineVersusWinCount = 41;
                     m->PreferredOilPatternIndex = 6;
                     m->Ball2AppearanceIndex = 8;
                     m->Ball2HookRating = 1.25f;
                     return m;
                   },
                   Wire().Int(0).Int(2).Int(14).Real(0.625f).Int(3).Real(2.5f).Int(41).Int(6).Int(8).Real(1.25f), 40,
                   "RemoteMessageType: OnlineVersusGameStartExchange\nVersion: 2\nAppVersion: 14\n"
                   "PlayOrderToken: 0.625\nBallAppearanceIndex: 3\nBallHookRating: 2.5\nOnlineVersusWinCount: 41\n"
                   "PreferredOilPatternIndex: 6\nBall2AppearanceIndex: 8\nBall2HookRating: 1.25\n"});
  cases.push_back({"BowlNotify",
                   [] {
                     auto m = std::make_unique<OnlineVersusBowlNotifyMessage>();
                     m->BowlAttribute = BowlAttribute({0.3f, 0.11f, -0.2f}, {0, 0.05f, 0, 0.99875f}, {0.1f, 0, 8.25f},
                                                      {-12.5f, 0.5f, 3});
                     return m;
                   },
                   Wire().Int(1).Int(1).Reals({0.3f, 0.11f, -0.2f, 0, 0.05f, 0, 0.99875f, 0.1f, 0, 8.25f, -12.5f, 0.5f, 3}),
                   60, "RemoteMessageType: OnlineVersusBowlNotify\nVersion: 1\n"});
  const std::string correctionText =
      "RemoteMessageType: OnlineVersusPhysicsCorrection\nVersion: 1\nFrameIndex: 9\nShotIndex: 2\n"
      "SequenceNumber: 7\n";
  cases.push_back({"CorrectionEmpty", [] { return Correction(0, false); }, CorrectionWire(0, false), 22,
                   correctionText + "IsPinsIncluded: False\nIsBallIncluded: False\n"});
  cases.push_back({"CorrectionBallOnly", [] { return Correction(0, true); }, CorrectionWire(0, true), 74,
                   correctionText + "IsPinsIncluded: False\nIsBallIncluded: True\n"});
  cases.push_back({"CorrectionTenPins", [] { return Correction(10, true); }, CorrectionWire(10, true), 610,
                   correctionText + "IsPinsIncluded: True\nIsBallIncluded: True\n"});
  cases.push_back({"CorrectionHundredPins", [] { return Correction(100, true); }, CorrectionWire(100, true), 5290,
                   correctionText + "IsPinsIncluded: True\nIsBallIncluded: True\n"});
  cases.push_back({"ShotResult",
                   [] {
                     auto m = std::make_unique<OnlineVersusShotResultMessage>();
                     m->FrameIndex = 4;
                     m->ShotIndex = 1;
                     m->FallenPinIndices = {6, 0, 9};
                     return m;
                   },
                   Wire().Int(3).Int(1).Int(4).Int(1).Int(3).Int(6).Int(0).Int(9), 32,
                   "RemoteMessageType: OnlineVersusShotResult\nVersion: 1\nFrameIndex: 4\nShotIndex: 1\n"});
  return cases;
}

}  // namespace

class RemoteMessageLayout : public ::testing::TestWithParam<LayoutCase> {};

// Encoding gives the hand-written bytes; decoding them into a new message and encoding again
// gives the same bytes, with nothing logged; the text form is exact.
TEST_P(RemoteMessageLayout, EncodesDecodesAndPrintsByteForByte) {
  const LayoutCase& c = GetParam();
  const std::unique_ptr<RemoteMessage> message = c.Make();
  const Bytes encoded = message->Encode();
  EXPECT_EQ(encoded.size(), c.Length);
  EXPECT_EQ(encoded, c.Expected);
  EXPECT_EQ(message->ToString(), c.Text);

  engine::LogCapture log;
  EXPECT_EQ(RemoteMessage::GetMessageType(encoded), message->RemoteMessageType());
  bool ok = false;
  const auto back = Decoded(message->RemoteMessageType(), encoded, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(back->Encode(), encoded);
  EXPECT_EQ(back->ToString(), c.Text);
  EXPECT_TRUE(log.Lines().empty());
}

// Every cut short of the whole message, at a field boundary or inside a field, fails with the
// read-error line; bytes beyond the whole message are ignored.
TEST_P(RemoteMessageLayout, EveryTruncationFailsAndTrailingBytesAreIgnored) {
  const LayoutCase& c = GetParam();
  const RemoteMessageType type = c.Make()->RemoteMessageType();
  QuietStderr quiet;
  for (std::size_t length = 0; length < c.Expected.size(); ++length) {
    engine::LogCapture log;
    bool ok = true;
    Decoded(type, Bytes(c.Expected.begin(), c.Expected.begin() + static_cast<long>(length)), ok);
    ASSERT_FALSE(ok) << "cut at " << length;
    ASSERT_EQ(OnlyErrorLine(log), ReadException) << "cut at " << length;
  }
  Bytes longer = c.Expected;
  longer.insert(longer.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  engine::LogCapture log;
  bool ok = false;
  const auto back = Decoded(type, longer, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(back->Encode(), c.Expected);
  EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(AllTypes, RemoteMessageLayout, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return info.param.Name; });

TEST(RemoteMessageLayout, CorrectionWithTheBallOnlyFlagsAtOffsets20And21) {
  const Bytes bytes = Correction(0, true)->Encode();
  ASSERT_EQ(bytes.size(), 74u);
  EXPECT_EQ(bytes[20], 0);
  EXPECT_EQ(bytes[21], 1);
}

// The four pin lists carry their own counts: lists of different lengths keep their lengths.
TEST(RemoteMessageLayout, PinListsOfDifferentLengthsEachKeepTheirCount) {
  OnlineVersusPhysicsCorrectionMessage m;
  m.IsPinsIncluded = true;
  m.PinPositions = {PinVector(0, 1), PinVector(1, 1)};
  m.PinAngularVelocities = {PinVector(0, 3)};
  const Bytes expected = Wire()
                             .Int(2).Int(1).Int(0).Int(0).Int(0).Flag(1)
                             .Int(2).Reals({1, 1.25f, 1.5f, 2, 2.25f, 2.5f})
                             .Int(0)
                             .Int(0)
                             .Int(1).Reals({3, 3.25f, 3.5f})
                             .Flag(0);
  EXPECT_EQ(m.Encode(), expected);
  OnlineVersusPhysicsCorrectionMessage back;
  ASSERT_TRUE(back.Decode(expected));
  EXPECT_EQ(back.PinPositions, m.PinPositions);
  EXPECT_TRUE(back.PinRotations.empty());
  EXPECT_EQ(back.PinAngularVelocities, m.PinAngularVelocities);
}

// A message is read as far as its Version says: version 1 of the game start ends after the win
// count, a later version is read like version 2, and a Version of 0 or less reads nothing more.
TEST(RemoteMessageVersions, GameStartExchangeReadsTheGroupsItsVersionHas) {
  struct Case {
    const char* Name;
    Bytes Message;
    std::int32_t OilPattern;
    std::int32_t Ball2Appearance;
  };
  const Wire version1 = Wire().Int(0).Int(1).Int(13).Real(0.5f).Int(2).Real(3).Int(5);
  const Case cases[] = {
      {"version 1, 28 bytes", version1, 0, 0},
      {"version 1 with a second group", Wire(version1).Int(4).Int(7).Real(2), 0, 0},
      {"version 3", Wire().Int(0).Int(3).Int(13).Real(0.5f).Int(2).Real(3).Int(5).Int(4).Int(7).Real(2), 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    engine::LogCapture log;
    OnlineVersusGameStartExchangeMessage m;
    ASSERT_TRUE(m.Decode(c.Message));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(m.AppVersion, 13);
    EXPECT_EQ(m.PlayOrderToken, 0.5f);
    EXPECT_EQ(m.BallAppearanceIndex, 2);
    EXPECT_EQ(m.BallHookRating, 3.0f);
    EXPECT_EQ(m.OnlineVersusWinCount, 5);
    EXPECT_EQ(m.PreferredOilPatternIndex, c.OilPattern);
    EXPECT_EQ(m.Ball2AppearanceIndex, c.Ball2Appearance);
    EXPECT_EQ(m.Ball2HookRating, c.OilPattern ? 2.0f : 0.0f);
  }
}

TEST(RemoteMessageVersions, VersionZeroOrLessReadsNothingElseAndSucceeds) {
  for (RemoteMessageType type : AllRemoteMessageTypes) {
    for (std::int32_t version : {0, -1, INT32_MIN}) {
      SCOPED_TRACE(RemoteMessageTypeName(type) + " version " + std::to_string(version));
      // What follows the version would change every field if it were read.
      Bytes bytes = Wire().Int(static_cast<std::int32_t>(type)).Int(version);
      bytes.insert(bytes.end(), 80, 0x01);
      engine::LogCapture log;
      bool ok = false;
      const auto m = Decoded(type, bytes, ok);
      EXPECT_TRUE(ok);
      EXPECT_TRUE(log.Lines().empty());
      EXPECT_EQ(m->Version, version);
      const auto fresh = CreateRemoteMessage(type);
      fresh->Version = version;
      EXPECT_EQ(m->Encode(), fresh->Encode());
    }
  }
}

// Counts are only promises: one that the bytes left cannot hold fails at once (no item is read
// and nothing is sized by it), a negative one reads no items and the message goes on.
TEST(RemoteMessageCounts, CountsThatDoNotFitFailAndNegativeCountsReadNothing) {
  {
    const Bytes twoOfThree = Wire().Int(3).Int(1).Int(4).Int(0).Int(3).Int(6).Int(9);
    engine::LogCapture log;
    OnlineVersusShotResultMessage m;
    EXPECT_FALSE(m.Decode(twoOfThree));
    EXPECT_EQ(OnlyErrorLine(log), ReadException);
    EXPECT_TRUE(m.FallenPinIndices.empty());
    EXPECT_EQ(m.FrameIndex, 4) << "fields read before the failure keep their values";
  }
  for (std::int32_t huge : {INT32_MAX, 1 << 28, 0x40000001}) {
    engine::LogCapture log;
    OnlineVersusShotResultMessage shot;
    EXPECT_FALSE(shot.Decode(Wire().Int(3).Int(1).Int(0).Int(0).Int(huge).Int(1).Int(2)));
    EXPECT_EQ(OnlyErrorLine(log), ReadException);
    EXPECT_TRUE(shot.FallenPinIndices.empty());

    // A rotation list whose count would fit as vectors but not as quaternions.
    Wire wire;
    wire.Int(2).Int(1).Int(0).Int(0).Int(0).Flag(1).Int(1).Reals({1, 2, 3}).Int(huge);
    wire.bytes.insert(wire.bytes.end(), 48, 0);
    OnlineVersusPhysicsCorrectionMessage correction;
    EXPECT_FALSE(correction.Decode(wire));
    EXPECT_EQ(correction.PinPositions, (std::vector<engine::Vec3>{{1, 2, 3}}));
    EXPECT_TRUE(correction.PinRotations.empty());
  }
  {
    const Bytes negative = Wire().Int(2).Int(1).Int(0).Int(0).Int(5).Flag(1).Int(-1).Int(-7).Int(0).Int(INT32_MIN)
                               .Flag(1).Reals({1, 2, 3, 0, 0, 0, 1, 4, 5, 6, 7, 8, 9});
    engine::LogCapture log;
    OnlineVersusPhysicsCorrectionMessage m;
    m.PinVelocities = {{1, 1, 1}};  // emptied before its count is read
    ASSERT_TRUE(m.Decode(negative));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(m.PinPositions.empty() && m.PinRotations.empty() && m.PinVelocities.empty() &&
                m.PinAngularVelocities.empty());
    EXPECT_EQ(m.SequenceNumber, 5);
    EXPECT_EQ(m.BallVelocity, (engine::Vec3{4, 5, 6}));
    EXPECT_EQ(m.BallAngularVelocity, (engine::Vec3{7, 8, 9}));

    OnlineVersusShotResultMessage shot;
    ASSERT_TRUE(shot.Decode(Wire().Int(3).Int(1).Int(2).Int(1).Int(-3)));
    EXPECT_TRUE(shot.FallenPinIndices.empty());
  }
}

TEST(RemoteMessageFlags, AnyNonZeroFlagByteReadsTrue) {
  const Bytes bytes = Wire().Int(2).Int(1).Int(0).Int(0).Int(0).Flag(0x80).Int(0).Int(0).Int(0).Int(0).Flag(0xFF)
                          .Reals({1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
  OnlineVersusPhysicsCorrectionMessage m;
  ASSERT_TRUE(m.Decode(bytes));
  EXPECT_TRUE(m.IsPinsIncluded);
  EXPECT_TRUE(m.IsBallIncluded);
  EXPECT_EQ(m.BallPosition, (engine::Vec3{1, 2, 3}));
  // Written back as 1.
  const Bytes encoded = m.Encode();
  EXPECT_EQ(encoded[20], 1);
  EXPECT_EQ(encoded[37], 1);
}

// Another type's bytes leave the message exactly as it was; the type is read whatever it says.
TEST(RemoteMessageTypes, WrongTypeLeavesTheMessageUntouchedAndAnyTypeNumberIsReturned) {
  OnlineVersusShotResultMessage shot;
  shot.FallenPinIndices = {1, 2};
  const Bytes shotBytes = shot.Encode();

  engine::LogCapture log;
  OnlineVersusChangeBallMessage change;
  change.Version = 9;
  change.BallIndex = 5;
  EXPECT_FALSE(change.Decode(shotBytes));
  EXPECT_EQ(OnlyErrorLine(log), WrongType);
  EXPECT_EQ(change.Version, 9);
  EXPECT_EQ(change.BallIndex, 5);

  EXPECT_EQ(RemoteMessage::GetMessageType(Wire().Int(7).Int(1)), static_cast<RemoteMessageType>(7));
  EXPECT_EQ(RemoteMessage::GetMessageType(Wire().Int(-1)), static_cast<RemoteMessageType>(-1));
  EXPECT_EQ(CreateRemoteMessage(static_cast<RemoteMessageType>(7)), nullptr);
  EXPECT_EQ(RemoteMessageTypeName(static_cast<RemoteMessageType>(7)), "7");
  EXPECT_EQ(log.Lines().size(), 1u) << "reading an unknown type is no failure";

  engine::LogCapture shortLog;
  EXPECT_EQ(RemoteMessage::GetMessageType(Bytes{4, 0, 0}), std::nullopt);
  EXPECT_EQ(OnlyErrorLine(shortLog), "GetMessageType failed (Read Exception).");
}

TEST(RemoteMessageTypes, NamesReadBackAsTheirTypes) {
  for (RemoteMessageType type : AllRemoteMessageTypes) {
    EXPECT_EQ(RemoteMessageTypeFromName(RemoteMessageTypeName(type)), type);
    EXPECT_EQ(CreateRemoteMessage(type)->RemoteMessageType(), type);
  }
  EXPECT_EQ(RemoteMessageTypeFromName("onlineversuschangeball"), std::nullopt);
  EXPECT_EQ(RemoteMessageTypeFromName("4"), std::nullopt);
}
