// The Splits Challenge game file on arbitrary bytes.
#include <cstdint>
#include <string>

#include "minigames/splits_stage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  SplitsChallenge::ParseGameData(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
