// sixtyfeet-tool messages: hex out of field values, JSON out of hex, and the failures of each.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/tool_run.h"

namespace {

test_support::ToolOutput Messages(const std::string& arguments, const char* stderrGoes = "2>/dev/null") {
  return test_support::RunSixtyfeetTool("messages " + arguments + " " + stderrGoes);
}

}  // namespace

// The smallest message first, then every type with all its fields given: the hex has the
// type's length, and decoding it prints back exactly the values given.
TEST(MessagesTool, EncodedFieldsDecodeBackToTheSameValues) {
  const test_support::ToolOutput change = Messages("encode OnlineVersusChangeBall BallIndex=1");
  ASSERT_EQ(change.ExitCode, 0);
  EXPECT_EQ(change.Out, "040000000100000001000000\n");

  struct Case {
    const char* Arguments;
    std::size_t Bytes;
    const char* Json;
  };
  const Case cases[] = {
      {"OnlineVersusGameStartExchange PlayOrderToken=0.375 BallAppearanceIndex=4 BallHookRating=2.5 "
       "OnlineVersusWinCount=12 PreferredOilPatternIndex=8 Ball2AppearanceIndex=1 Ball2HookRating=0.5",
       40,
       R"({"RemoteMessageType":"OnlineVersusGameStartExchange","Version":2,"AppVersion":14,"PlayOrderToken":0.375,)"
       R"("BallAppearanceIndex":4,"BallHookRating":2.5,"OnlineVersusWinCount":12,"PreferredOilPatternIndex":8,)"
       R"("Ball2AppearanceIndex":1,"Ball2HookRating":0.5})"},
      {"OnlineVersusBowlNotify Position=0.1,0.11,-0.2 Rotation=0,0.05,0,0.99875 Velocity=0.3,0,8.5 Torque=-20,0,1e-06",
       60,
       R"({"RemoteMessageType":"OnlineVersusBowlNotify","Version":1,"Position":[0.1,0.11,-0.2],)"
       R"("Rotation":[0.0,0.05,0.0,0.99875],"Velocity":[0.3,0.0,8.5],"Torque":[-20.0,0.0,1e-06]})"},
      {"OnlineVersusPhysicsCorrection FrameIndex=9 ShotIndex=2 SequenceNumber=14 IsPinsIncluded=true "
       "PinPositions=0,0.2,18.29,-0.15,0.2,18.55 PinRotations=0,0,0,1 PinVelocities= PinAngularVelocities=1,2,3 "
       "IsBallIncluded=True BallPosition=0,0.11,19 BallRotation=0.5,0.5,0.5,0.5 BallVelocity=0,0,6 "
       "BallAngularVelocity=-30,0,0",
       21 + 4 + 24 + 4 + 16 + 4 + 4 + 12 + 1 + 52,
       R"({"RemoteMessageType":"OnlineVersusPhysicsCorrection","Version":1,"FrameIndex":9,"ShotIndex":2,)"
       R"("SequenceNumber":14,"IsPinsIncluded":true,"PinPositions":[[0.0,0.2,18.29],[-0.15,0.2,18.55]],)"
       R"("PinRotations":[[0.0,0.0,0.0,1.0]],"PinVelocities":[],"PinAngularVelocities":[[1.0,2.0,3.0]],)"
       R"("IsBallIncluded":true,"BallPosition":[0.0,0.11,19.0],"BallRotation":[0.5,0.5,0.5,0.5],)"
       R"("BallVelocity":[0.0,0.0,6.0],"BallAngularVelocity":[-30.0,0.0,0.0]})"},
      {"OnlineVersusShotResult FrameIndex=9 ShotIndex=2 FallenPinIndices=0,4,8", 32,
       R"({"RemoteMessageType":"OnlineVersusShotResult","Version":1,"FrameIndex":9,"ShotIndex":2,)"
       R"("FallenPinIndices":[0,4,8]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const test_support::ToolOutput encoded = Messages(std::string("encode ") + c.Arguments);
    ASSERT_EQ(encoded.ExitCode, 0);
    ASSERT_EQ(encoded.Out.size(), 2 * c.Bytes + 1);
    const test_support::ToolOutput decoded = Messages("decode " + encoded.Out);
    ASSERT_EQ(decoded.ExitCode, 0);
    EXPECT_EQ(nlohmann::ordered_json::parse(decoded.Out), nlohmann::ordered_json::parse(c.Json));
  }
}

TEST(MessagesTool, DecodesFromStandardInputAsText) {
  const test_support::ToolOutput run =
      test_support::RunSixtyfeetTool("messages decode - --text <<'EOF'\n03000000 01000000\n02000000 00000000\n00000000\nEOF");
  ASSERT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "RemoteMessageType: OnlineVersusShotResult\nVersion: 1\nFrameIndex: 2\nShotIndex: 0\n");
}

// A message that cannot be read prints its log line and nothing else; arguments that are
// wrong get a one-line error; both exit 2.
TEST(MessagesTool, UnreadableMessagesAndBadArgumentsExit2WithTheirLine) {
  struct Case {
    const char* Arguments;
    const char* Says;
  };
  const Case cases[] = {
      {"decode 0300000001000000020000000000000003000000060000000900000000", "error: Decode failed (Read Exception).\n"},
      {"decode 030000", "error: GetMessageType failed (Read Exception).\n"},
      {"decode 07000000", "unknown RemoteMessageType 7"},
      {"decode 0x04", "not hex digits in pairs"},
      {"decode 040", "not hex digits in pairs"},
      {"decode", "needs the message"},
      {"encode", "needs a TYPE"},
      {"encode ChangeBall", "unknown message type 'ChangeBall'"},
      {"encode OnlineVersusChangeBall Ball=1", "'Ball' is no field of OnlineVersusChangeBall"},
      {"encode OnlineVersusChangeBall BallIndex", "BallIndex needs a value"},
      {"encode OnlineVersusChangeBall BallIndex=2147483648", "'2147483648' is no value of BallIndex"},
      {"encode OnlineVersusBowlNotify Position=1,2", "'1,2' is no value of Position"},
      {"encode OnlineVersusPhysicsCorrection PinRotations=0,0,0,1,0", "is no value of PinRotations"},
      {"encode OnlineVersusPhysicsCorrection PinPositions=1,2,3", "PinPositions is sent only with IsPinsIncluded=true"},
      {"encode OnlineVersusPhysicsCorrection IsBallIncluded=false BallVelocity=0,0,7",
       "BallVelocity is sent only with IsBallIncluded=true"},
      {"encode OnlineVersusPhysicsCorrection IsBallIncluded=yes", "'yes' is no value of IsBallIncluded"},
      {"frobnicate", "unknown messages subcommand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const test_support::ToolOutput run = Messages(c.Arguments, "2>&1");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Out.find(c.Says), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find('{'), std::string::npos) << "no JSON: " << run.Out;
  }
}
