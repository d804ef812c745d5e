// An AngryBowl stage file on arbitrary bytes: what parses must stay inside the loader's bounds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "minigames/stage_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto stage = AngryBowl::ParseStage(std::string(reinterpret_cast<const char*>(data), size), error);
  if (stage && (stage->Pins.size() > AngryBowl::MaxPinsPerStage || stage->Blocks.size() > AngryBowl::MaxBlocksPerStage)) {
    std::abort();
  }
  return 0;
}
