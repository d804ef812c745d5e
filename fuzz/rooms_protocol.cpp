// libFuzzer target: the room service's message decoder.
#include "fuzz/rooms_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rooms_fuzz::DecodeProtocol(data, size);
  return 0;
}
