// The AI shot table decoder on arbitrary bytes: what it reads is judged for bowling and must
// read back the same from its own encoding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "ai/ai_table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AIBowlAttributeTable table;
  DecodeAITable(std::span<const std::uint8_t>(data, size), table);
  for (const auto& [key, entry] : table) AITableEntryFault(entry);
  const std::vector<std::uint8_t> bytes = EncodeAITable(table);
  AIBowlAttributeTable again;
  if (DecodeAITable(bytes, again) != AITableDecodeResult::Complete || EncodeAITable(again) != bytes) {
    std::fprintf(stderr, "a decoded table does not read back from its own bytes\n");
    std::abort();
  }
  return 0;
}
