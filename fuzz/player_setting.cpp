// The PlayerSetting record's decoder on arbitrary bytes.
#include "records/player_setting.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzRecordDecode<PlayerSetting>(data, size);
}
