// Saves with one damaged field, of every record: the load keeps every other field, replaces an
// impossible value by the field's default with one log line, and the damaged file is copied
// aside before the first save over it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>

#include "engine/random.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "records/privacy_settings_data.h"
#include "records/record_fields.h"
#include "records_test_support.h"

namespace {

enum class Kind { Version, Int, Real, Date };

struct Field {
  const char* Name;
  std::size_t Offset;
  Kind Type;
};
std::size_t Width(Kind kind) { return kind == Kind::Date ? 12 : 4; }

// One record's file as the tests see it: its fields (flags left out: every byte is a flag), a
// sound file away from the defaults, and the record made from a folder.
struct RecordUnderTest {
  const char* FileName;
  std::vector<Field> Fields;
  Bytes Sound;
  Bytes Defaults;
  std::function<Bytes(const std::filesystem::path&, bool& loadFailed, std::function<void()>& save)> Load;
};

template <typename Record, typename... Extra>
std::function<Bytes(const std::filesystem::path&, bool&, std::function<void()>&)> Loader(Extra... extra) {
  return [=](const std::filesystem::path& folder, bool& loadFailed, std::function<void()>& save) {
    auto record = std::make_shared<Record>(folder, extra...);
    loadFailed = record->LoadFailed();
    save = [record] { record->Save(); };
    return record->Encode();
  };
}

constexpr AppearanceTableSizes Tables{10, 4, 11, 11};

std::vector<RecordUnderTest> AllRecords() {
  std::vector<RecordUnderTest> records;
  {
    GameStatistic s(std::filesystem::path{}, DefaultsOnly{});
    const Bytes defaults = s.Encode();
    FillDistinct(s);
    records.push_back({GameStatistic::FileName,
                       {{"format version", 0, Kind::Version},
                        {"TenPinGameTodaysBestScore", 4, Kind::Int},
                        {"TenPinGameTodaysBestScoreDate", 8, Kind::Date},
                        {"TenPinGameAllTimeBestScore", 20, Kind::Int},
                        {"TenPinGamePerfectGameCount", 24, Kind::Int},
                        {"TenPinGameVersusAIAmateurWinCount", 28, Kind::Int},
                        {"TenPinGameVersusAIProfessionalWinCount", 32, Kind::Int},
                        {"TenPinGameVersusAIWorldClassWinCount", 36, Kind::Int},
                        {"HundredPinGameTodaysBestScore", 40, Kind::Int},
                        {"HundredPinGameTodaysBestScoreDate", 44, Kind::Date},
                        {"HundredPinGameAllTimeBestScore", 56, Kind::Int},
                        {"HundredPinGamePerfectGameCount", 60, Kind::Int},
                        {"TenPinGameOnlineVersusWinCount", 64, Kind::Int},
                        {"TenPinGameDailyTournamentMatchWinCount", 68, Kind::Int},
                        {"TenPinGameDailyTournamentTitleWinCount", 72, Kind::Int},
                        {"TenPinGameDailySeriesTodaysScore", 76, Kind::Int},
                        {"TenPinGameDailySeriesTodaysScoreDate", 80, Kind::Date},
                        {"TenPinGameDailySeriesAllTimeBestScore", 92, Kind::Int},
                        {"HundredPinGameDailySeriesTodaysScore", 96, Kind::Int},
                        {"HundredPinGameDailySeriesTodaysScoreDate", 100, Kind::Date},
                        {"HundredPinGameDailySeriesAllTimeBestScore", 112, Kind::Int},
                        {"AngryBowlStagesCleared", 116, Kind::Int},
                        {"SplitsChallengeStagesCleared", 120, Kind::Int}},
                       s.Encode(), defaults, Loader<GameStatistic>()});
  }
  {
    PlayerSetting s(std::filesystem::path{}, DefaultsOnly{});
    const Bytes defaults = s.Encode();
    s.BallAppearanceIndices = {4, 8};
    s.BallHookRatings = {2.5f, 9.5f};
    s.IsReplayEnabled = false;
    s.PinAppearanceIndex = 3;
    s.TenPinAlleyAppearanceIndex = 5;
    s.HundredPinAlleyAppearanceIndex = 6;
    s.TenPinAlleyPreferredOilPatternIndex = 7;
    s.IsVisualizeTenPinAlleyOilPattern = true;
    records.push_back({PlayerSetting::FileName,
                       {{"format version", 0, Kind::Version},
                        {"BallAppearanceIndex", 4, Kind::Int},
                        {"BallHookRating", 8, Kind::Real},
                        {"PinAppearanceIndex", 13, Kind::Int},
                        {"TenPinAlleyAppearanceIndex", 17, Kind::Int},
                        {"HundredPinAlleyAppearanceIndex", 21, Kind::Int},
                        {"TenPinAlleyPreferredOilPatternIndex", 25, Kind::Int},
                        {"Ball2AppearanceIndex", 30, Kind::Int},
                        {"Ball2HookRating", 34, Kind::Real}},
                       s.Encode(), defaults, Loader<PlayerSetting>(Tables)});
  }
  {
    DailyTournamentStatus s(std::filesystem::path{}, DefaultsOnly{});
    const Bytes defaults = s.Encode();
    s.LastEnterDate = {2024, 3, 1};
    s.RoundIndex = 3;
    records.push_back({DailyTournamentStatus::FileName,
                       {{"format version", 0, Kind::Version},
                        {"LastEnterDate", 4, Kind::Date},
                        {"RoundIndex", 18, Kind::Int}},
                       s.Encode(), defaults, Loader<DailyTournamentStatus>()});
  }
  const std::vector<Field> seriesFields = {{"format version", 0, Kind::Version},
                                           {"LastEnterDate", 4, Kind::Date},
                                           {"GameIndex", 18, Kind::Int},
                                           {"game 1 score", 22, Kind::Int},
                                           {"game 2 score", 26, Kind::Int},
                                           {"game 3 score", 30, Kind::Int}};
  {
    TenPinGameDailySeriesStatus s(std::filesystem::path{}, DefaultsOnly{});
    const Bytes defaults = s.Encode();
    s.LastEnterDate = {2024, 3, 1};
    s.GameIndex = 2;
    s.GameScores = {201, 189, 0};
    records.push_back({TenPinGameDailySeriesStatus::FileName, seriesFields, s.Encode(), defaults,
                       Loader<TenPinGameDailySeriesStatus>()});
  }
  {
    HundredPinGameDailySeriesStatus s(std::filesystem::path{}, DefaultsOnly{});
    const Bytes defaults = s.Encode();
    s.LastEnterDate = {2024, 3, 1};
    s.GameIndex = 2;
    s.GameScores = {1500, 2000, 0};
    records.push_back({HundredPinGameDailySeriesStatus::FileName, seriesFields, s.Encode(), defaults,
                       Loader<HundredPinGameDailySeriesStatus>()});
  }
  {
    PrivacySettingsData s(std::filesystem::path{}, DefaultsOnly{});
    const Bytes defaults = s.Encode();
    s.IsConfirmed = true;
    records.push_back({PrivacySettingsData::FileName, {{"format version", 0, Kind::Version}}, s.Encode(), defaults,
                       Loader<PrivacySettingsData>()});
  }
  return records;
}

Bytes IntBytes(std::int32_t v) {
  Bytes b;
  PutInt(b, v);
  return b;
}

// The damages tried on a field of the kind: what the game cannot produce, and random bytes.
std::vector<Bytes> DamagesOf(Kind kind, engine::Random& random) {
  constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  std::vector<Bytes> damages;
  switch (kind) {
    case Kind::Version:
      for (std::int32_t v : {0, -1, Min, 1, 2}) damages.push_back(IntBytes(v));
      break;
    case Kind::Int:
      for (std::int32_t v : {-1, Min, Max, 1000000}) damages.push_back(IntBytes(v));
      break;
    case Kind::Real:
      for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 6.3e28f,
                      -1.0f, 0.0f, 10.5f}) {
        damages.push_back(IntBytes(std::bit_cast<std::int32_t>(v)));
      }
      break;
    case Kind::Date:
      for (auto [y, m, d] : {std::array<std::int32_t, 3>{0, 0, 0}, {2024, 13, 1}, {2023, 2, 29}, {-5, 1, 1},
                             {100000, 1, 1}, {1900, 1, 1}, {2024, 3, 32}}) {
        Bytes b;
        PutInts(b, {y, m, d});
        damages.push_back(b);
      }
      break;
  }
  for (int i = 0; i < 4; ++i) {
    Bytes b(Width(kind));
    for (auto& byte : b) byte = static_cast<std::uint8_t>(random.Range(0, 256));
    damages.push_back(b);
  }
  return damages;
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

}  // namespace

class DamagedSavesTest : public RecordsTest {};

// Every field of every record, damaged alone in many ways: after the load and the next save no
// other byte of the file has changed (no field the game did not change goes down), the damaged
// field holds either what the file said (when the game could have written it) or its default,
// and the damaged bytes survive beside the new file.
TEST_F(DamagedSavesTest, OneDamagedFieldLeavesEveryOtherFieldAsItWas) {
  engine::Random random(2121);
  int damages = 0, caught = 0;
  for (const RecordUnderTest& record : AllRecords()) {
    for (const Field& field : record.Fields) {
      for (const Bytes& damage : DamagesOf(field.Type, random)) {
        SCOPED_TRACE(std::string(record.FileName) + " " + field.Name);
        ++damages;
        Bytes file = record.Sound;
        std::copy(damage.begin(), damage.end(), file.begin() + static_cast<std::ptrdiff_t>(field.Offset));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto path = folder / record.FileName;
        WriteBytes(path, file);

        engine::LogCapture log;
        bool loadFailed = false;
        std::function<void()> save;
        record.Load(folder, loadFailed, save);
        save();
        const Bytes saved = ReadBytes(path);
        ASSERT_EQ(saved.size(), record.Sound.size());

        const std::size_t width = Width(field.Type);
        for (std::size_t i = 0; i < saved.size(); ++i) {
          if (i >= field.Offset && i < field.Offset + width && field.Type != Kind::Version) continue;
          ASSERT_EQ(saved[i], record.Sound[i]) << "byte " << i << " changed";
        }
        const Bytes kept = Slice(saved, field.Offset, width);
        if (field.Type != Kind::Version) {
          EXPECT_TRUE(kept == damage || kept == Slice(record.Defaults, field.Offset, width));
        }
        if (loadFailed) {
          ++caught;
          EXPECT_EQ(log.Lines().size(), 2u) << "one line for the field, one for the copy";
          EXPECT_TRUE(log.Contains(field.Name)) << log.Lines().front().Text;
          EXPECT_EQ(ReadBytes(DamagedCopyPath(path)), file);
        } else {
          EXPECT_TRUE(log.Lines().empty());
          EXPECT_FALSE(std::filesystem::exists(DamagedCopyPath(path)));
          if (field.Type != Kind::Version) {
            EXPECT_EQ(kept, damage) << "a value the game could have written is kept";
          }
        }
      }
    }
  }
  std::cout << "single-field damages: " << damages << ", caught as damaged: " << caught << "\n";
}

// Every field of the settings pushed out of range at once, and the bytes of the issue: each bad
// field is logged and replaced by its default, and the file is kept aside.
TEST_F(DamagedSavesTest, SettingsOutOfRangeStartWithDefaults) {
  RecordWriter w;
  w.WriteInt(5);
  w.WriteInt(10);        // ball 1 past the ten looks
  w.WriteReal(6.3e28f);  // hook rating
  w.WriteFlag(true);
  w.WriteInt(-1);   // pins
  w.WriteInt(11);   // ten-pin alley
  w.WriteInt(99);   // hundred-pin alley
  w.WriteInt(9);    // oil pattern, past the nine
  w.WriteFlag(false);
  w.WriteInt(std::numeric_limits<std::int32_t>::min());
  w.WriteReal(0.5f);
  w.WriteFlag(true);
  w.WriteFlag(true);
  WriteBytes(folder / PlayerSetting::FileName, w.Bytes());

  engine::LogCapture log;
  PlayerSetting s(folder, Tables);
  EXPECT_EQ(s.Encode(), PlayerSetting(folder, DefaultsOnly{}).Encode());
  EXPECT_EQ(log.Lines().size(), 8u);
  for (const char* name : {"BallAppearanceIndex", "BallHookRating", "PinAppearanceIndex", "TenPinAlleyAppearanceIndex",
                           "HundredPinAlleyAppearanceIndex", "TenPinAlleyPreferredOilPatternIndex",
                           "Ball2AppearanceIndex", "Ball2HookRating"}) {
    EXPECT_TRUE(log.Contains(std::string(": ") + name + " holds")) << name;
  }
  s.Save();
  EXPECT_EQ(ReadBytes(DamagedCopyPath(s.SaveFileName())), w.Bytes());
  EXPECT_EQ(ReadBytes(s.SaveFileName()), s.Encode());
}

// The copy aside is made once, before the first save over the damaged file; a later damaged
// file replaces it (the latest is kept); a sound file is never copied.
TEST_F(DamagedSavesTest, TheLatestDamagedFileIsKeptAside) {
  GameStatistic sound(folder, DefaultsOnly{});
  sound.TenPinGameAllTimeBestScore = 256;
  Bytes first = sound.Encode();
  first[27] = 0x80;  // perfect games negative
  Bytes second = sound.Encode();
  second[8] = 0;  // today's best dated 1792

  const auto path = folder / GameStatistic::FileName;
  const auto copy = DamagedCopyPath(path);
  WriteBytes(path, first);
  GameStatistic s(folder);
  EXPECT_FALSE(std::filesystem::exists(copy)) << "loading alone writes nothing";
  s.Save();
  s.TenPinGameAllTimeBestScore = 280;
  s.Save();
  EXPECT_EQ(ReadBytes(copy), first);
  EXPECT_EQ(GameStatistic(folder).TenPinGameAllTimeBestScore, 280);

  WriteBytes(path, second);
  GameStatistic again(folder);
  again.Save();
  EXPECT_EQ(ReadBytes(copy), second);

  std::filesystem::remove(copy);
  GameStatistic clean(folder);
  clean.Save();
  EXPECT_FALSE(std::filesystem::exists(copy));
}

// Where the damaged file cannot be copied aside, the save leaves it alone and says so.
TEST_F(DamagedSavesTest, NoSaveOverADamagedFileThatCouldNotBeCopied) {
  Bytes file = GameStatistic(folder, DefaultsOnly{}).Encode();
  file[7] = 0x80;  // a negative best score
  const auto path = folder / GameStatistic::FileName;
  WriteBytes(path, file);
  std::filesystem::create_directories(DamagedCopyPath(path).string() + ".tmp/blocker");
  GameStatistic s(folder);
  engine::LogCapture log;
  const int failuresBefore = RecordSaveFailureCount();
  s.Save();
  EXPECT_TRUE(log.Contains("Save " + s.SaveFileName() + " failed."));
  EXPECT_EQ(RecordSaveFailureCount(), failuresBefore + 1);
  EXPECT_EQ(ReadBytes(path), file);
}
