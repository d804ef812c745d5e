// libFuzzer target: the room service's handshake and sealed-packet reader.
#include "fuzz/rooms_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rooms::InitCrypto();
  rooms_fuzz::DecodeHandshake(data, size);
  return 0;
}
