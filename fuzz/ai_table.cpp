// The AI shot table decoder on arbitrary bytes.
#include <cstdint>
#include <span>

#include "ai/ai_table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AIBowlAttributeTable table;
  DecodeAITable(std::span<const std::uint8_t>(data, size), table);
  return 0;
}
