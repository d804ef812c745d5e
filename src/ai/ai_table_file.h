// The AI shot table file: little-endian, a version (1), an entry count and 56-byte entries of a
// key (the mask of the pins missing from the rack) and the recorded release.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/bowl_attribute.h"

using AIBowlAttributeTable = std::map<std::int32_t, BowlAttribute>;

inline constexpr std::int32_t AITableFileVersion = 1;
inline constexpr std::size_t AITableHeaderBytes = 8;
inline constexpr std::size_t AITableEntryBytes = 56;

// Version 1, the count and every entry in key order.
std::vector<std::uint8_t> EncodeAITable(const AIBowlAttributeTable& table);

enum class AITableDecodeResult {
  Complete,
  Damaged,         // the bytes end early or a key repeats
  UnknownVersion,  // written by a newer format: nothing is read
};

// Adds the file's entries to table. A version or a count below 1 is an empty table; a version
// above AITableFileVersion is refused whole. On damage (bytes ending early, a key that repeats,
// one already in the table counted as a repeat too) the entries read before the fault stay.
AITableDecodeResult DecodeAITable(std::span<const std::uint8_t> bytes, AIBowlAttributeTable& table);

// Why a decoded entry cannot be bowled, or nothing when it can: a value that is not finite, a
// speed the bowl controls would clamp, a release off the approach or a ball not heading down the
// lane. Such an entry would send the computer's ball nowhere, or into the gutter, every time.
std::optional<std::string> AITableEntryFault(const BowlAttribute& entry);
