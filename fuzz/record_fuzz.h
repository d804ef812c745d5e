// Shared by the record fuzz targets: decode arbitrary bytes into a record, then check that the
// record's own bytes read back to the same record, so a decode that leaves a field in a state
// its encoding cannot hold is caught as well as any crash.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "records/record_file.h"

template <class Record>
int FuzzRecordDecode(const std::uint8_t* data, std::size_t size) {
  Record record("/nonexistent-fuzz-folder", DefaultsOnly{});
  record.Decode(std::span<const std::uint8_t>(data, size));
  const std::vector<std::uint8_t> once = record.Encode();
  Record again("/nonexistent-fuzz-folder", DefaultsOnly{});
  if (!again.Decode(once) || again.Encode() != once) {
    std::fprintf(stderr, "a decoded record does not read back from its own bytes\n");
    std::abort();
  }
  return 0;
}
