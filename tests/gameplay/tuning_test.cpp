// The scene tuning file: its values per alley, and a damaged file's fallback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/storage.h"
#include "scenes/bowling_scene_builder.h"

namespace {

TEST(BowlingSceneTuning, ThePackagedFileGivesEachAlleyItsMeasuredTimings) {
  BowlingSceneTuning ten = LoadBowlingSceneTuning(GameType::TenPin);
  BowlingSceneTuning hundred = LoadBowlingSceneTuning(GameType::HundredPin);
  // Long enough for the slowest ball to reach the pins after the sensor, and for the pins to settle.
  EXPECT_GE(ten.FirstPinHitTimeLimit, 1.6f);
  EXPECT_GE(ten.PinResetDelay, 1.3f);
  EXPECT_GE(hundred.FirstPinHitTimeLimit, 1.8f);
  EXPECT_GT(hundred.PinResetDelay, ten.PinResetDelay);
  EXPECT_GE(ten.ScoreboardCount, 2);
}

TEST(BowlingSceneTuning, ADamagedFileKeepsTheBuiltInValuesAndSaysSo) {
  const auto folder = std::filesystem::temp_directory_path() / ("sixtyfeet_tuning_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "config");
  const BowlingSceneTuning builtIn;
  struct Case {
    const char* Text;
    const char* Logged;
  };
  const Case cases[] = {
      {"{ not json", "is not a JSON object"},
      {"{\"TenPin\": {\"PinResetDelay\": -1, \"FirstPinHitTimeLimit\": \"soon\"}}", "must be a positive number"},
      {"{\"ScoreboardCount\": 40, \"TenPin\": {}}", "\"ScoreboardCount\" must be 2 to 4"},
  };
  engine::Storage::SetAssetsFolder(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::ofstream(folder / "config" / "bowling_scene.json") << c.Text;
    engine::LogCapture log;
    BowlingSceneTuning tuning = LoadBowlingSceneTuning(GameType::TenPin);
    EXPECT_TRUE(log.Contains(c.Logged));
    EXPECT_EQ(tuning.PinResetDelay, builtIn.PinResetDelay);
    EXPECT_EQ(tuning.FirstPinHitTimeLimit, builtIn.FirstPinHitTimeLimit);
    EXPECT_EQ(tuning.ScoreboardCount, builtIn.ScoreboardCount);
  }
  engine::Storage::ResetForTests();
  std::filesystem::remove_all(folder);
}

}  // namespace
