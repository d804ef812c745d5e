#include "engine/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {
std::optional<Date> fixedToday;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::tm LocalTime(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}
}  // namespace

bool Date::IsValid() const {
  return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
         Day <= DaysInMonth(Year, Month);
}

// Howard Hinnant's days-from-civil.
std::int64_t Date::DaysSinceEpoch() const {
  std::int64_t y = Year - (Month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t m = Month;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date Date::FromDaysSinceEpoch(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp + (mp < 10 ? 3 : -9);
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return Date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

std::string Date::ToString() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year, Month, Day);
  return text;
}

std::optional<Date> Date::Parse(const std::string& text) {
  // Exactly YYYY-MM-DD: no sign, no blanks, no short fields.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto digits = [&](std::size_t from, std::size_t count) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
  if (!year || !month || !day) return std::nullopt;
  const Date date{*year, *month, *day};
  if (!date.IsValid()) return std::nullopt;
  return date;
}

std::int64_t DaysBetween(const Date& a, const Date& b) { return b.DaysSinceEpoch() - a.DaysSinceEpoch(); }

Date Clock::Today() {
  if (fixedToday) {
    return *fixedToday;
  }
  std::tm local = LocalTime(std::time(nullptr));
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::int64_t Clock::NowTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const std::tm local = LocalTime(seconds);
  const Date today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  // Days from 0001-01-01 to today, then the local time of day.
  const std::int64_t days = today.DaysSinceEpoch() - Date{1, 1, 1}.DaysSinceEpoch();
  const std::int64_t secondsOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  const auto subSecond = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1000000000;
  return (days * 86400 + secondsOfDay) * 10000000 + subSecond / 100;
}

void Clock::SetFixedToday(std::optional<Date> date) { fixedToday = date; }

}  // namespace engine
