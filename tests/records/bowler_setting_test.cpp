// The bowling hand is kept across runs; a damaged setting is kept aside and reads right-handed.
#include <gtest/gtest.h>

#include <fstream>

#include "records/bowler_setting.h"
#include "records/record_file.h"
#include "records_test_support.h"

class BowlerSettingTest : public RecordsTest {};

TEST_F(BowlerSettingTest, TheHandIsKeptAndADamagedFileReadsRightHanded) {
  EXPECT_FALSE(BowlerSetting::Load(folder).IsLeftHanded);
  BowlerSetting left;
  left.IsLeftHanded = true;
  ASSERT_TRUE(left.Save(folder));
  EXPECT_TRUE(BowlerSetting::Load(folder).IsLeftHanded);
  EXPECT_STREQ(BowlingHandName(true), "Left hand");

  for (const char* text : {"{\"hand\":\"both\"}", "[", "{}"}) {
    std::ofstream(folder / BowlerSetting::FileName) << text;
    EXPECT_FALSE(BowlerSetting::Load(folder).IsLeftHanded) << text;
    EXPECT_FALSE(std::filesystem::exists(folder / BowlerSetting::FileName));
    std::ifstream aside(DamagedCopyPath(folder / BowlerSetting::FileName));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);
  }
}
