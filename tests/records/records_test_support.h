// Shared fixture of the records tests: a fresh data folder per test and raw file helpers.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "records/game_statistic.h"

using Bytes = std::vector<std::uint8_t>;

class RecordsTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    folder = std::filesystem::temp_directory_path() /
             ("sixtyfeet_records_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Clock::SetFixedToday(Today);
  }
  void TearDown() override {
    engine::Clock::SetFixedToday(std::nullopt);
    engine::Storage::ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  static void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::int32_t IntAt(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::int32_t>(std::uint32_t{bytes.at(offset)} | std::uint32_t{bytes.at(offset + 1)} << 8 |
                                     std::uint32_t{bytes.at(offset + 2)} << 16 |
                                     std::uint32_t{bytes.at(offset + 3)} << 24);
  }
  static bool HasErrorLines(const engine::LogCapture& log) {
    for (const auto& line : log.Lines()) {
      if (line.Level == engine::LogLevel::Error) return true;
    }
    return false;
  }

  static constexpr engine::Date Today{2024, 3, 1};
  std::filesystem::path folder;
};

// Little-endian field bytes for building test files by hand.
inline void PutInt(Bytes& b, std::int32_t v) {
  for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift));
}
inline void PutInts(Bytes& b, std::initializer_list<std::int32_t> values) {
  for (auto v : values) PutInt(b, v);
}

// Every field different, so a field read into the wrong place shows.
inline void FillDistinct(GameStatistic& s) {
  s.TenPinGameTodaysBestScore = 187;
  s.TenPinGameTodaysBestScoreDate = {2024, 3, 1};
  s.TenPinGameAllTimeBestScore = 279;
  s.TenPinGamePerfectGameCount = 2;
  s.TenPinGameVersusAIAmateurWinCount = 11;
  s.TenPinGameVersusAIProfessionalWinCount = 12;
  s.TenPinGameVersusAIWorldClassWinCount = 13;
  s.HundredPinGameTodaysBestScore = 640;
  s.HundredPinGameTodaysBestScoreDate = {2024, 2, 29};
  s.HundredPinGameAllTimeBestScore = 1810;
  s.HundredPinGamePerfectGameCount = 1;
  s.TenPinGameOnlineVersusWinCount = 21;
  s.TenPinGameDailyTournamentMatchWinCount = 31;
  s.TenPinGameDailyTournamentTitleWinCount = 32;
  s.TenPinGameDailySeriesTodaysScore = 601;
  s.TenPinGameDailySeriesTodaysScoreDate = {2023, 12, 31};
  s.TenPinGameDailySeriesAllTimeBestScore = 702;
  s.HundredPinGameDailySeriesTodaysScore = 2403;
  s.HundredPinGameDailySeriesTodaysScoreDate = {2020, 1, 1};
  s.HundredPinGameDailySeriesAllTimeBestScore = 2504;
  s.AngryBowlStagesCleared = 17;
  s.SplitsChallengeStagesCleared = 9;
}
