// One list of fields per record serves writing it, reading it and judging what was read: each
// record walks its fields in file order with one of the visitors below. The reader keeps every
// field it can read, reads past a field that holds what the game cannot produce (leaving that
// field as it was, with one log line), and stops only where the file ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "records/daily_oil_pattern.h"
#include "records/record_file.h"

// The values a stored integer or real may hold.
struct IntLimits {
  std::int32_t Min = 0;
  std::int32_t Max = std::numeric_limits<std::int32_t>::max();
};
struct RealLimits {
  float Min = 0;
  float Max = 0;
};
// A count of games, wins or the like: never negative.
inline constexpr IntLimits CountLimits{};
// An index into a table of count entries (count 0 or less: the table is not known here).
IntLimits IndexLimits(int count);

// Dates a record may hold: from the records' default day to the calendar's last day.

// Counters stop at the largest value the format holds instead of wrapping.
void CountUp(int& counter);
int SaturatingAdd(int a, int b);

// Writes the version, then every field.
class FieldWriter {
public:
  explicit FieldWriter(int version) { writer.WriteInt(version); }
  void Group(int) {}
  void Int(const char*, int value, IntLimits) { writer.WriteInt(value); }
  void Real(const char*, float value, RealLimits) { writer.WriteReal(value); }
  void Flag(const char*, bool value) { writer.WriteFlag(value); }
  void Date(const char*, const engine::Date& value) { writer.WriteDate(value); }
  const std::vector<std::uint8_t>& Bytes() const { return writer.Bytes(); }

private:
  RecordWriter writer;
};

// Measures the file a writer of each version makes: GroupEnds()[v - 1] is the size of a
// version-v file.
class FieldLayout {
public:
  void Group(int version);
  void Int(const char*, int, IntLimits) { size += 4; }
  void Real(const char*, float, RealLimits) { size += 4; }
  void Flag(const char*, bool) { size += 1; }
  void Date(const char*, const engine::Date&) { size += 12; }
  // The ends of the groups, once every field has been walked.
  std::vector<std::size_t> GroupEnds() const;

private:
  std::size_t size = 4;  // the format version
  std::vector<std::size_t> groupStarts;
};

// Reads the fields of a file into a record. The format version decides how many groups are
// read, as far as the file's length agrees with it: a version that is 0 or less, or lower than
// the groups the file plainly holds, is a damaged version, and the file is read as the version
// its length shows (the groups' layout never changes between versions).
class FieldReader {
public:
  FieldReader(std::span<const std::uint8_t> bytes, std::string path, const FieldLayout& layout);

  void Group(int version);
  void Int(const char* name, int& field, IntLimits limits);
  void Real(const char* name, float& field, RealLimits limits);
  void Flag(const char* name, bool& field);
  void Date(const char* name, engine::Date& field);

  // The file ended inside a field (or inside the version).
  bool CutShort() const { return cutShort; }
  // Fields (the version among them) that held what the game cannot produce.
  int DamagedFields() const { return damagedFields; }
  // Read without any fault.
  bool Sound() const { return !cutShort && damagedFields == 0; }

private:
  // False (and the reading stopped) when the file ends inside this field.
  bool Reading(const char* name, bool read);
  void Damaged(const char* name, const std::string& found, const std::string& kept);

  RecordReader reader;
  std::string path;
  int version = 0;
  bool stopped = false;
  bool cutShort = false;
  int damagedFields = 0;
};

// A record's bytes from its field visitor (visit(fields) walks every field in file order).
template <typename Visit>
std::vector<std::uint8_t> EncodeFields(int version, const Visit& visit) {
  FieldWriter writer(version);
  visit(writer);
  return writer.Bytes();
}

// Reads bytes into a record through its field visitor; true when the file was sound.
template <typename Visit>
bool DecodeFields(std::span<const std::uint8_t> bytes, std::string path, const Visit& visit) {
  FieldLayout layout;
  visit(layout);
  FieldReader reader(bytes, std::move(path), layout);
  visit(reader);
  return reader.Sound();
}
