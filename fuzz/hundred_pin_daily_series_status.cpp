// The HundredPinGameDailySeriesStatus record's decoder on arbitrary bytes.
#include "records/daily_series_status.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzRecordDecode<HundredPinGameDailySeriesStatus>(data, size);
}
