#include "records/record_file.h"

#include <bit>
#include <fstream>
#include <system_error>

#include "engine/log.h"
#include "engine/storage.h"

bool RecordReader::Take(std::size_t count, const std::uint8_t*& start) {
  if (failed || bytes.size() - position < count) {
    failed = true;
    return false;
  }
  start = bytes.data() + position;
  position += count;
  return true;
}

bool RecordReader::ReadInt(std::int32_t& value) {
  const std::uint8_t* b = nullptr;
  if (!Take(4, b)) {
    return false;
  }
  const std::uint32_t bits = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                             std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
  value = static_cast<std::int32_t>(bits);
  return true;
}

bool RecordReader::ReadReal(float& value) {
  std::int32_t bits = 0;
  if (!ReadInt(bits)) {
    return false;
  }
  value = std::bit_cast<float>(bits);
  return true;
}

bool RecordReader::ReadFlag(bool& value) {
  const std::uint8_t* b = nullptr;
  if (!Take(1, b)) {
    return false;
  }
  value = *b != 0;
  return true;
}

bool RecordReader::ReadDate(engine::Date& value) {
  std::int32_t year = 0, month = 0, day = 0;
  if (!ReadInt(year) || !ReadInt(month) || !ReadInt(day)) {
    return false;
  }
  const engine::Date date{year, month, day};
  if (!date.IsValid()) {
    failed = true;
    return false;
  }
  value = date;
  return true;
}

bool RecordReader::ReadCount(std::int32_t& count, std::size_t itemBytes) {
  std::int32_t value = 0;
  if (!ReadInt(value)) {
    return false;
  }
  if (value > 0 && static_cast<std::size_t>(value) > (bytes.size() - position) / itemBytes) {
    failed = true;
    return false;
  }
  count = value;
  return true;
}

void RecordWriter::WriteInt(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
}

void RecordWriter::WriteReal(float value) { WriteInt(std::bit_cast<std::int32_t>(value)); }

void RecordWriter::WriteFlag(bool value) { bytes.push_back(value ? 1 : 0); }

void RecordWriter::WriteDate(const engine::Date& value) {
  WriteInt(value.Year);
  WriteInt(value.Month);
  WriteInt(value.Day);
}

RecordFile ReadRecordFile(const std::filesystem::path& path, std::size_t maxBytes) {
  RecordFile file;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return file;
  }
  file.State = RecordFile::Status::Unreadable;
  if (error || status.type() != std::filesystem::file_type::regular) {
    return file;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return file;
  }
  file.Bytes.resize(maxBytes);
  in.read(reinterpret_cast<char*>(file.Bytes.data()), static_cast<std::streamsize>(maxBytes));
  if (in.bad()) {
    file.Bytes.clear();
    return file;
  }
  file.Bytes.resize(static_cast<std::size_t>(in.gcount()));
  file.State = RecordFile::Status::Read;
  return file;
}

namespace {
bool savingEnabled = true;
int saveFailures = 0;

bool CopyAside(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return !error;
  const std::filesystem::path copy = DamagedCopyPath(path);
  auto temporary = copy;
  temporary += ".tmp";
  std::filesystem::copy_file(path, temporary, std::filesystem::copy_options::overwrite_existing, error);
  if (!error) std::filesystem::rename(temporary, copy, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  engine::LogInfo("The damaged " + path.string() + " is kept as " + copy.string() + ".");
  return true;
}
}  // namespace

bool WriteRecordFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (engine::Storage::WriteFileAtomically(path, bytes)) {
    return true;
  }
  ++saveFailures;
  engine::LogError("Save " + path.string() + " failed.");
  return false;
}

void LogLoadFailed(const std::filesystem::path& path) {
  engine::LogError("Load " + path.string() + " failed.");
}

LoadOutcome LoadRecordFile(const std::filesystem::path& path, std::size_t maxBytes,
                           const std::function<bool(std::span<const std::uint8_t>)>& decode,
                           RecordFileState& state) {
  state.LoadFailed = false;
  const RecordFile file = ReadRecordFile(path, maxBytes);
  switch (file.State) {
    case RecordFile::Status::Absent:
      return LoadOutcome::Absent;
    case RecordFile::Status::Unreadable:
      LogLoadFailed(path);
      state.LoadFailed = true;
      return LoadOutcome::Unreadable;
    case RecordFile::Status::Read:
      break;
  }
  if (!decode(file.Bytes)) {
    state.LoadFailed = true;
    state.IsCopyAsideDue = true;
    return LoadOutcome::ReadFailed;
  }
  return LoadOutcome::Loaded;
}

bool SaveRecordFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    RecordFileState& state) {
  if (!savingEnabled) return false;
  if (state.IsCopyAsideDue) {
    if (!CopyAside(path)) {
      ++saveFailures;
      engine::LogError("Save " + path.string() + " failed. The damaged file could not be copied to " +
                       DamagedCopyPath(path).string() + " first, so it is left as it is.");
      return false;
    }
    state.IsCopyAsideDue = false;
  }
  return WriteRecordFile(path, bytes);
}

std::filesystem::path DamagedCopyPath(const std::filesystem::path& path) {
  auto copy = path;
  copy += ".damaged";
  return copy;
}

void SetRecordSavingEnabled(bool enabled) { savingEnabled = enabled; }
bool IsRecordSavingEnabled() { return savingEnabled; }
int RecordSaveFailureCount() { return saveFailures; }
