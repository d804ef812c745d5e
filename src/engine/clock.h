// The local clock and calendar: today's local date and the local time in ticks.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A calendar day (no time of day).
struct Date {
  int Year = 1;
  int Month = 1;
  int Day = 1;

  auto operator<=>(const Date&) const = default;

  bool IsValid() const;
  // Days since 1970-01-01 (negative before); only meaningful for a valid date.
  std::int64_t DaysSinceEpoch() const;
  static Date FromDaysSinceEpoch(std::int64_t days);
  // "YYYY-MM-DD".
  std::string ToString() const;
  // Exactly "YYYY-MM-DD" naming a calendar day; anything else is nullopt.
  static std::optional<Date> Parse(const std::string& text);
};

// Whole days from a to b (positive when b is later).
std::int64_t DaysBetween(const Date& a, const Date& b);

class Clock {
public:
  // Today's local date (or the fixed date set for a test or a --date run).
  static Date Today();
  // Local time in 100-nanosecond ticks since 0001-01-01 00:00.
  static std::int64_t NowTicks();
  // NowTicks cut to its low 32 bits: the seed of the shared random stream when a run names none.
  static std::uint32_t TickSeed() { return static_cast<std::uint32_t>(NowTicks() & 0xFFFFFFFF); }

  static void SetFixedToday(std::optional<Date> date);
};

}  // namespace engine
