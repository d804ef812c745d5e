#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/clock.h"
#include "engine/random.h"
#include "engine/storage.h"

using namespace engine;

TEST(Random, SameSeedSameNumbersAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    std::uint32_t x = a.NextUInt();
    EXPECT_EQ(x, b.NextUInt());
    differs |= x != c.NextUInt();
  }
  EXPECT_TRUE(differs);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) {
    int v = a.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
    float f = a.Range(2.0f, 2.5f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 2.5f);
    float u = a.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Clock, CalendarArithmetic) {
  EXPECT_EQ(DaysBetween({2018, 6, 21}, {2024, 3, 1}), 2080);
  EXPECT_EQ(DaysBetween({2024, 3, 1}, {2018, 6, 21}), -2080);
  EXPECT_EQ(Date::FromDaysSinceEpoch(Date{2000, 2, 29}.DaysSinceEpoch()), (Date{2000, 2, 29}));
  EXPECT_TRUE((Date{2024, 2, 29}.IsValid()));
  EXPECT_FALSE((Date{2023, 2, 29}.IsValid()));
  EXPECT_FALSE((Date{2023, 0, 1}.IsValid()));
  EXPECT_FALSE((Date{0, 0, 0}.IsValid()));
  EXPECT_LT((Date{1987, 2, 28}), (Date{2018, 1, 1}));
  EXPECT_EQ(Date::Parse("2024-03-01"), (Date{2024, 3, 1}));
  EXPECT_FALSE(Date::Parse("2024-13-01"));
  EXPECT_FALSE(Date::Parse("yesterday"));
  EXPECT_EQ((Date{987, 2, 8}.ToString()), "0987-02-08");
}

TEST(Clock, TicksCountFromYearOne) {
  // 2020-01-01 is 637134336000000000 ticks after 0001-01-01; now is later than that.
  EXPECT_GT(Clock::NowTicks(), 637134336000000000LL);
  Clock::SetFixedToday(Date{2018, 6, 21});
  EXPECT_EQ(Clock::Today(), (Date{2018, 6, 21}));
  Clock::SetFixedToday(std::nullopt);
}

TEST(Storage, AtomicWriteReplacesWholeFileOrNothing) {
  auto dir = std::filesystem::temp_directory_path() / "sixtyfeet_storage_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto target = dir / "save.bin";
  std::vector<std::uint8_t> first{1, 2, 3, 4}, second{9, 9};
  ASSERT_TRUE(Storage::WriteFileAtomically(target, first));
  EXPECT_EQ(Storage::ReadFile(target), first);
  ASSERT_TRUE(Storage::WriteFileAtomically(target, second));
  EXPECT_EQ(Storage::ReadFile(target), second);
  // A directory where the temporary file would go makes the write fail: the old file stays.
  std::filesystem::create_directory(dir / "save.bin.tmp");
  EXPECT_FALSE(Storage::WriteFileAtomically(target, first));
  EXPECT_EQ(Storage::ReadFile(target), second);
  EXPECT_FALSE(Storage::ReadFile(dir / "missing.bin"));
  EXPECT_FALSE(Storage::ReadFile(target, 1));
  std::filesystem::remove_all(dir);
}
