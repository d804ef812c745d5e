#include "records/record_fields.h"

#include <cmath>
#include <sstream>

#include "engine/log.h"

namespace {
constexpr std::int32_t MaxCount = std::numeric_limits<std::int32_t>::max();

std::string RealText(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string DateText(std::int32_t year, std::int32_t month, std::int32_t day) {
  return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}
}  // namespace

IntLimits IndexLimits(int count) { return count > 0 ? IntLimits{0, count - 1} : IntLimits{}; }

void CountUp(int& counter) {
  if (counter < MaxCount) ++counter;
}

int SaturatingAdd(int a, int b) {
  const std::int64_t sum = std::int64_t{a} + b;
  if (sum > MaxCount) return MaxCount;
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<int>(sum);
}

void FieldLayout::Group(int version) {
  groupStarts.resize(static_cast<std::size_t>(std::max(version, 1)), size);
  groupStarts[static_cast<std::size_t>(version - 1)] = size;
}

std::vector<std::size_t> FieldLayout::GroupEnds() const {
  std::vector<std::size_t> ends;
  for (std::size_t i = 1; i < groupStarts.size(); ++i) ends.push_back(groupStarts[i]);
  ends.push_back(size);
  return ends;
}

FieldReader::FieldReader(std::span<const std::uint8_t> bytes, std::string path, const FieldLayout& layout)
    : reader(bytes), path(std::move(path)) {
  std::int32_t stored = 0;
  if (!Reading("the format version", reader.ReadInt(stored))) return;
  const std::vector<std::size_t> ends = layout.GroupEnds();
  const int current = static_cast<int>(ends.size());
  // The newest version whose whole layout the file holds.
  int shown = 0;
  while (shown < current && ends[static_cast<std::size_t>(shown)] <= bytes.size()) ++shown;
  if (stored >= current) {
    version = current;  // a later format is read as far as this one knows it
  } else if (shown > std::max(stored, 0)) {
    Damaged("the format version", std::to_string(stored), "read as version " + std::to_string(shown));
    version = shown;
  } else {
    version = stored;  // 0 or less with nothing after it reads nothing
  }
}

bool FieldReader::Reading(const char* name, bool read) {
  if (read || cutShort) return read;
  cutShort = true;
  stopped = true;
  engine::LogError("Load " + path + " failed. It ends inside " + name +
                   ", which keeps its value with every field after it.");
  return false;
}

void FieldReader::Damaged(const char* name, const std::string& found, const std::string& kept) {
  ++damagedFields;
  engine::LogError("Load " + path + ": " + name + " holds " + found + ", which the game cannot produce; " + kept +
                   ".");
}

void FieldReader::Group(int groupVersion) {
  if (groupVersion > version) stopped = true;
}

void FieldReader::Int(const char* name, int& field, IntLimits limits) {
  std::int32_t value = 0;
  if (stopped || !Reading(name, reader.ReadInt(value))) return;
  if (value < limits.Min || value > limits.Max) {
    Damaged(name, std::to_string(value), "it keeps " + std::to_string(field));
    return;
  }
  field = value;
}

void FieldReader::Real(const char* name, float& field, RealLimits limits) {
  float value = 0;
  if (stopped || !Reading(name, reader.ReadReal(value))) return;
  if (!std::isfinite(value) || value < limits.Min || value > limits.Max) {
    Damaged(name, RealText(value), "it keeps " + RealText(field));
    return;
  }
  field = value;
}

void FieldReader::Flag(const char* name, bool& field) {
  bool value = false;
  if (stopped || !Reading(name, reader.ReadFlag(value))) return;
  field = value;
}

void FieldReader::Date(const char* name, engine::Date& field) {
  std::int32_t year = 0, month = 0, day = 0;
  if (stopped || !Reading(name, reader.ReadInt(year) && reader.ReadInt(month) && reader.ReadInt(day))) return;
  const engine::Date date{year, month, day};
  if (!date.IsValid() || date < DefaultRecordDate || date > LastCalendarDay) {
    Damaged(name, DateText(year, month, day), "it keeps " + field.ToString());
    return;
  }
  field = date;
}
