// The GameStatistic record's decoder on arbitrary bytes.
#include "records/game_statistic.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzRecordDecode<GameStatistic>(data, size);
}
