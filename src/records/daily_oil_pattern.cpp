#include "records/daily_oil_pattern.h"

#include "rules/oil_patterns.h"

int DailyOilPatternIndex(const engine::Date& firstDay, const engine::Date& today) {
  const std::int64_t remainder = engine::DaysBetween(firstDay, today) % OilMapCount;
  return static_cast<int>(remainder < 0 ? remainder + OilMapCount : remainder);
}
