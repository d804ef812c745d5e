#include <gtest/gtest.h>

#include "records/privacy_settings_data.h"
#include "records_test_support.h"

class PrivacySettingsDataTest : public RecordsTest {};

TEST_F(PrivacySettingsDataTest, LoadReportsWhetherTheFileWasReadInFull) {
  struct Case {
    const char* Name;
    std::optional<Bytes> File;  // none: no file
    bool Loaded;
    bool Confirmed;
    bool Personalised;
    bool Logs;
  };
  const Case cases[] = {
      {"no file", std::nullopt, false, false, false, false},
      {"version 1", Bytes{1, 0, 0, 0, 1, 9}, true, true, true, false},
      {"version 0 alone reads no flag", Bytes{0, 0, 0, 0}, true, false, false, false},
      {"version 0 before both flags is damaged", Bytes{0, 0, 0, 0, 1, 1}, false, true, true, true},
      {"negative version before both flags", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 1}, false, true, true, true},
      {"later version with more bytes", Bytes{2, 0, 0, 0, 0, 1, 7, 7}, true, false, true, false},
      {"cut after the first flag", Bytes{1, 0, 0, 0, 1}, false, true, false, true},
      {"cut inside the version", Bytes{1, 0}, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(folder / "202007082019.bin");
    if (c.File) WriteBytes(folder / "202007082019.bin", *c.File);
    PrivacySettingsData p(folder, DefaultsOnly{});
    engine::LogCapture log;
    EXPECT_EQ(p.Load(), c.Loaded);
    EXPECT_EQ(p.IsConfirmed, c.Confirmed);
    EXPECT_EQ(p.IsShowPersonalizedAds, c.Personalised);
    EXPECT_EQ(log.Contains("Load " + p.SaveFileName()), c.Logs);
  }
}

TEST_F(PrivacySettingsDataTest, SaveReportsSuccessAndFailure) {
  PrivacySettingsData p(folder);
  p.IsShowPersonalizedAds = true;
  EXPECT_TRUE(p.Save());
  EXPECT_EQ(ReadBytes(p.SaveFileName()), (Bytes{1, 0, 0, 0, 0, 1}));

  PrivacySettingsData nowhere(folder / "missing" / "folder");
  engine::LogCapture log;
  EXPECT_FALSE(nowhere.Save());
  EXPECT_TRUE(log.Contains("Save " + nowhere.SaveFileName() + " failed."));
}
