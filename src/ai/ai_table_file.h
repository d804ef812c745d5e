// The AI shot table file: little-endian, a version (1), an entry count and 56-byte entries of a
// key (the mask of the pins missing from the rack) and the recorded release.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "control/bowl_attribute.h"

using AIBowlAttributeTable = std::map<std::int32_t, BowlAttribute>;

inline constexpr std::int32_t AITableFileVersion = 1;
inline constexpr std::size_t AITableHeaderBytes = 8;
inline constexpr std::size_t AITableEntryBytes = 56;

// Version 1, the count and every entry in key order.
std::vector<std::uint8_t> EncodeAITable(const AIBowlAttributeTable& table);

// Adds the file's entries to table. A version or a count below 1 is an empty table. Returns
// false when the bytes end early or a key repeats (one already in the table, counted as a
// repeat too); the entries read before the fault stay in the table.
bool DecodeAITable(std::span<const std::uint8_t> bytes, AIBowlAttributeTable& table);
