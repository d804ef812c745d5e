// The checksums of the packaged content files, kept beside them in "content_manifest.json" so a
// file damaged on the way to the player (a flipped bit on a disk or in a download) is found when
// it is loaded instead of being read as different content. The files keep their own formats;
// the manifest is written by `sixtyfeet-tool assets manifest` whenever the content changes.
//
//   {"files": {"ai/TenPinHouseOilPatternAIManager.bytes": {"bytes": 57296, "crc32": "5f0c1a2b",
//              "part_bytes": 56, "part_offset": 8, "parts_crc32": "9a1b..."}, ...}}
//
// A file made of fixed-size records may also carry a checksum of each record ("parts"), so that
// its loader can keep the records that are sound and leave out only the damaged ones.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr const char* ContentManifestName = "content_manifest.json";

// CRC-32 (the one of zlib, PNG and Ethernet): every burst of up to 32 flipped bits changes it.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

struct ContentFileChecksums {
  std::uint64_t Bytes = 0;
  std::uint32_t Crc32 = 0;
  // Records of PartBytes bytes from PartOffset on, each with its own checksum in file order.
  std::size_t PartOffset = 0;
  std::size_t PartBytes = 0;
  std::vector<std::uint32_t> PartsCrc32;

  bool operator==(const ContentFileChecksums&) const = default;
  bool Matches(std::span<const std::uint8_t> bytes) const;
  // Whether record k of these bytes is the one recorded (false past either end).
  bool PartMatches(std::span<const std::uint8_t> bytes, std::size_t k) const;
};

// The checksums of one file's bytes; with partBytes > 0 also of its records from partOffset on.
ContentFileChecksums ChecksumsOf(std::span<const std::uint8_t> bytes, std::size_t partOffset = 0,
                                 std::size_t partBytes = 0);

struct ContentManifest {
  std::map<std::string, ContentFileChecksums> Files;  // keyed by resource name ("ai/x.bytes")

  // The manifest as JSON text; Parse reads it back (nothing, with error set, when it cannot).
  std::string ToJson() const;
  static std::optional<ContentManifest> Parse(std::string_view text, std::string& error);
};

enum class ContentCheck {
  Matches,
  Differs,     // the file is not the one the manifest records: it is damaged
  Unlisted,    // the manifest has no entry for it (content added since the manifest was made)
  NoManifest,  // the packaged resources carry no readable manifest
};

// Checks a packaged resource's bytes against the packaged manifest, which is read once per
// resources folder. An Unlisted file is logged once, so a developer who adds content hears that
// it goes unchecked; the caller logs a Differs in its own words.
ContentCheck CheckResource(std::string_view resourceName, std::span<const std::uint8_t> bytes);
// A packaged content file that must be read whole and right (a stage, a stage list): its bytes,
// or nothing with error naming the file's path and what is wrong (missing, or damaged).
std::optional<std::vector<std::uint8_t>> LoadCheckedResource(std::string_view resourceName, std::string& error);
// The packaged manifest's entry for a resource, if there is one.
std::optional<ContentFileChecksums> ResourceChecksums(std::string_view resourceName);

}  // namespace engine
