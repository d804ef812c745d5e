// The DailyTournamentStatus record's decoder on arbitrary bytes.
#include "records/daily_tournament_status.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzRecordDecode<DailyTournamentStatus>(data, size);
}
