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
#include "engine/content_manifest.h"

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

// As DecodeAITable for a file that does not match its recorded checksum: entry k is taken only
// when its 56 bytes match entryChecksums' part k (a flipped bit in its key or its release would
// send the computer's ball somewhere else), and the places of those left out go to damaged, so
// their racks get the computer's fallback release while the sound entries stay.
AITableDecodeResult DecodeAITable(std::span<const std::uint8_t> bytes, AIBowlAttributeTable& table,
                                  const engine::ContentFileChecksums& entryChecksums, std::vector<std::size_t>& damaged);
// The checksums of a table file with one for each entry, as the content manifest records them.
engine::ContentFileChecksums AITableChecksums(std::span<const std::uint8_t> bytes);

// Why a decoded entry cannot be bowled, or nothing when it can: a value that is not finite, a
// speed the bowl controls would clamp, a release off the approach or a ball not heading down the
// lane. Such an entry would send the computer's ball nowhere, or into the gutter, every time.
std::optional<std::string> AITableEntryFault(const BowlAttribute& entry);
