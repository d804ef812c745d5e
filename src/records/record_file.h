// The byte encoding shared by every save file, and the reading and writing of those files.
// Integers and reals are 4 bytes little-endian, flags one byte, dates three integers
// (year, month, day); fields follow each other with no padding, after an integer format version.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "engine/clock.h"

// Every record's dates start here: a day long past, so a fresh record holds no score of today.
inline constexpr engine::Date DefaultRecordDate{1987, 2, 28};

// Reads fields from a byte buffer. The first failed read (past the end, or a date that is no
// calendar day) fails every later read too, and a failed read leaves its target untouched, so a
// record keeps exactly the fields read before the fault.
class RecordReader {
public:
  explicit RecordReader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

  bool ReadInt(std::int32_t& value);
  bool ReadReal(float& value);
  bool ReadFlag(bool& value);
  bool ReadDate(engine::Date& value);
  // Reads the count of a list whose items of itemBytes (at least 1) each follow it. A count that cannot fit
  // in the bytes left fails at once, so a count from outside never sizes an allocation or runs a
  // loop past the end. A negative count reads as it stands (it means no items).
  bool ReadCount(std::int32_t& count, std::size_t itemBytes);

  bool Failed() const { return failed; }
  std::size_t Position() const { return position; }

private:
  bool Take(std::size_t count, const std::uint8_t*& start);

  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  bool failed = false;
};

// Appends fields to a byte buffer in the same encoding.
class RecordWriter {
public:
  void WriteInt(std::int32_t value);
  void WriteReal(float value);
  void WriteFlag(bool value);
  void WriteDate(const engine::Date& value);

  const std::vector<std::uint8_t>& Bytes() const { return bytes; }

private:
  std::vector<std::uint8_t> bytes;
};

// A save file as found on disk.
struct RecordFile {
  enum class Status { Absent, Read, Unreadable };
  Status State = Status::Absent;
  std::vector<std::uint8_t> Bytes;
};

// Reads at most maxBytes from the start of the file: a record never looks further than its own
// format reaches, so an oversized file costs nothing and its known part still loads.
RecordFile ReadRecordFile(const std::filesystem::path& path, std::size_t maxBytes);

// Writes the whole encoded record atomically (temporary file, flush, rename), so a failed save
// keeps the previous file. Logs "Save <path> failed." and returns false on failure.
bool WriteRecordFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Logs "Load <path> failed.".
void LogLoadFailed(const std::filesystem::path& path);

// How loading a record's file ended.
enum class LoadOutcome {
  Absent,      // no file: the record keeps its defaults, nothing is logged
  Loaded,      // read without a fault (also a version of 0 or less, which reads nothing)
  ReadFailed,  // cut short or holding damaged fields: every field that could be read was kept
  Unreadable,  // the path exists but cannot be read: the record is unchanged
};

// What a record remembers of its file between loading and saving.
struct RecordFileState {
  // The last load found a file it could not read soundly.
  bool LoadFailed = false;
  // The file on disk is damaged: it is copied aside (NAME.damaged) before the first save over it.
  bool IsCopyAsideDue = false;
};

// The load every record shares: reads the file (no more than maxBytes) and hands its bytes to
// decode, which logs its own faults and returns false when the file was not sound. An
// unreadable path logs "Load <path> failed.".
LoadOutcome LoadRecordFile(const std::filesystem::path& path, std::size_t maxBytes,
                           const std::function<bool(std::span<const std::uint8_t>)>& decode,
                           RecordFileState& state);

// The save every record shares: copies a damaged file aside first (a save over it waits until
// that copy exists), then writes atomically. False when nothing was written.
bool SaveRecordFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    RecordFileState& state);

// Where a damaged file is kept: beside it, with ".damaged" added (only the latest is kept).
std::filesystem::path DamagedCopyPath(const std::filesystem::path& path);

// Saving can be turned off for the whole run (another copy of the game owns the data folder);
// then every save writes nothing and reports false, without counting as a failure.
void SetRecordSavingEnabled(bool enabled);
bool IsRecordSavingEnabled();
// Saves that failed since the program started (the headless runner reports them).
int RecordSaveFailureCount();

// Marks the record constructors that set the defaults but read no file (the dump tool).
struct DefaultsOnly {};
