// The PrivacySettingsData record's decoder on arbitrary bytes.
#include "records/privacy_settings_data.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzRecordDecode<PrivacySettingsData>(data, size);
}
