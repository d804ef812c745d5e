#include <gtest/gtest.h>


#include "records/player_setting.h"
#include "records/record_file.h"
#include "records_test_support.h"

namespace {
// A version-5 file with every field away from its default.
Bytes CustomFile(std::int32_t version, std::size_t size) {
  RecordWriter w;
  w.WriteInt(version);
  w.WriteInt(4);       // first ball's appearance
  w.WriteReal(2.5f);   // first ball's hook rating
  w.WriteFlag(false);  // replay
  w.WriteInt(3);       // pins
  w.WriteInt(5);       // ten-pin alley
  w.WriteInt(6);       // hundred-pin alley
  w.WriteInt(7);       // preferred oil pattern
  w.WriteFlag(true);   // visualise oil
  w.WriteInt(8);       // second ball's appearance
  w.WriteReal(4.5f);   // second ball's hook rating
  w.WriteFlag(false);  // effects
  w.WriteFlag(false);  // crowds
  Bytes bytes = w.Bytes();
  bytes.resize(size);
  return bytes;
}
}  // namespace

class PlayerSettingTest : public RecordsTest {};

TEST_F(PlayerSettingTest, DefaultsWithoutAFile) {
  engine::LogCapture log;
  PlayerSetting s(folder);
  EXPECT_EQ(s.BallAppearanceIndices, (std::array<int, 2>{0, 1}));
  EXPECT_EQ(s.BallHookRatings, (std::array<float, 2>{3.0f, 1.0f}));
  EXPECT_TRUE(s.IsReplayEnabled);
  EXPECT_EQ(s.TenPinAlleyAppearanceIndex, 9);
  EXPECT_EQ(s.HundredPinAlleyAppearanceIndex, 10);
  EXPECT_TRUE(s.IsEffectsSoundsEnabled && s.IsCrowdsSoundsEnabled);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerSettingTest, SavedFileIsFortyBytesInTableOrder) {
  PlayerSetting s(folder);
  s.BallAppearanceIndices = {4, 8};
  s.BallHookRatings = {2.5f, 4.5f};
  s.IsReplayEnabled = false;
  s.PinAppearanceIndex = 3;
  s.TenPinAlleyAppearanceIndex = 5;
  s.HundredPinAlleyAppearanceIndex = 6;
  s.TenPinAlleyPreferredOilPatternIndex = 7;
  s.IsVisualizeTenPinAlleyOilPattern = true;
  s.IsEffectsSoundsEnabled = false;
  s.IsCrowdsSoundsEnabled = false;
  s.Save();
  const Bytes bytes = ReadBytes(s.SaveFileName());
  EXPECT_EQ(bytes, CustomFile(5, 40));
  ASSERT_EQ(bytes.size(), 40u);
  EXPECT_EQ(IntAt(bytes, 13), 3);  // PinAppearanceIndex at an odd offset
  EXPECT_EQ(IntAt(bytes, 30), 8);  // second ball's appearance
  EXPECT_EQ(bytes[39], 0);         // IsCrowdsSoundsEnabled

  s.IsCrowdsSoundsEnabled = true;
  s.Save();
  EXPECT_EQ(ReadBytes(s.SaveFileName())[39], 1);

  const PlayerSetting back(folder);
  EXPECT_EQ(back.BallAppearanceIndices, (std::array<int, 2>{4, 8}));
  EXPECT_EQ(back.BallHookRatings, (std::array<float, 2>{2.5f, 4.5f}));
  EXPECT_EQ(back.Encode(), s.Encode());
}

// Older and damaged files: the arrays always come from what was read, the rest keeps defaults.
TEST_F(PlayerSettingTest, OlderAndShortFilesKeepDefaultsForWhatTheyLack) {
  struct Case {
    const char* Name;
    Bytes File;
    std::array<int, 2> Appearances;
    std::array<float, 2> Hooks;
    int Pins;
    int OilPattern;
    bool Visualise;
    bool Sounds;
    bool Fails;
  };
  const Case cases[] = {
      {"version 3 (25 bytes)", CustomFile(3, 25), {4, 1}, {2.5f, 1.0f}, 3, 0, false, true, false},
      {"version 4", CustomFile(4, 38), {4, 8}, {2.5f, 4.5f}, 3, 7, true, true, false},
      {"version 1", CustomFile(1, 12), {4, 1}, {2.5f, 1.0f}, 0, 0, false, true, false},
      {"version 0 alone", CustomFile(0, 4), {0, 1}, {3.0f, 1.0f}, 0, 0, false, true, false},
      {"version 0 before a whole file", CustomFile(0, 40), {4, 8}, {2.5f, 4.5f}, 3, 7, true, false, true},
      {"later version", CustomFile(12, 40), {4, 8}, {2.5f, 4.5f}, 3, 7, true, false, false},
      {"cut inside the second ball's appearance", CustomFile(5, 32), {4, 1}, {2.5f, 1.0f}, 3, 7, true,
       true, true},
      {"cut inside the first hook rating", CustomFile(5, 10), {4, 1}, {3.0f, 1.0f}, 0, 0, false, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(folder / "PlayerSetting.bin", c.File);
    engine::LogCapture log;
    const PlayerSetting s(folder);
    EXPECT_EQ(s.BallAppearanceIndices, c.Appearances);
    EXPECT_EQ(s.BallHookRatings, c.Hooks);
    EXPECT_EQ(s.PinAppearanceIndex, c.Pins);
    EXPECT_EQ(s.TenPinAlleyPreferredOilPatternIndex, c.OilPattern);
    EXPECT_EQ(s.IsVisualizeTenPinAlleyOilPattern, c.Visualise);
    EXPECT_EQ(s.IsEffectsSoundsEnabled, c.Sounds);
    EXPECT_EQ(s.IsCrowdsSoundsEnabled, c.Sounds);
    EXPECT_EQ(s.LoadFailed(), c.Fails);
    EXPECT_EQ(log.Contains("Load " + s.SaveFileName()), c.Fails);
  }
}

TEST_F(PlayerSettingTest, FailedSaveKeepsThePreviousFile) {
  PlayerSetting s(folder);
  s.Save();
  const Bytes before = ReadBytes(s.SaveFileName());
  std::filesystem::create_directories(s.SaveFileName() + ".tmp/blocker");
  s.BallAppearanceIndices = {5, 6};
  engine::LogCapture log;
  s.Save();
  EXPECT_TRUE(log.Contains("Save " + s.SaveFileName() + " failed."));
  EXPECT_EQ(ReadBytes(s.SaveFileName()), before);
  EXPECT_EQ(s.BallAppearanceIndices, (std::array<int, 2>{5, 6}));
}
