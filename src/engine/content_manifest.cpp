#include "engine/content_manifest.h"

#include <zlib.h>

#include <cstdio>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"

namespace engine {

namespace {

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

std::optional<std::uint32_t> ParseHex8(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// Content files are small; a manifest that claims more is not one of ours.
constexpr std::uint64_t MaxContentFileBytes = 64u << 20;
constexpr std::size_t MaxParts = 1u << 20;

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes the length as a 32-bit count; content files are far smaller, but stay exact.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
    crc = crc32(crc, bytes.data() + done, static_cast<uInt>(chunk));
    done += chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

bool ContentFileChecksums::Matches(std::span<const std::uint8_t> bytes) const {
  return bytes.size() == Bytes && engine::Crc32(bytes) == Crc32;
}

bool ContentFileChecksums::PartMatches(std::span<const std::uint8_t> bytes, std::size_t k) const {
  if (PartBytes == 0 || k >= PartsCrc32.size()) return false;
  const std::size_t start = PartOffset + k * PartBytes;
  if (start + PartBytes > bytes.size()) return false;
  return engine::Crc32(bytes.subspan(start, PartBytes)) == PartsCrc32[k];
}

ContentFileChecksums ChecksumsOf(std::span<const std::uint8_t> bytes, std::size_t partOffset, std::size_t partBytes) {
  ContentFileChecksums sums;
  sums.Bytes = bytes.size();
  sums.Crc32 = Crc32(bytes);
  if (partBytes > 0) {
    sums.PartOffset = partOffset;
    sums.PartBytes = partBytes;
    for (std::size_t start = partOffset; start + partBytes <= bytes.size(); start += partBytes) {
      sums.PartsCrc32.push_back(Crc32(bytes.subspan(start, partBytes)));
    }
  }
  return sums;
}

std::string ContentManifest::ToJson() const {
  nlohmann::ordered_json root;
  root["about"] = "Checksums of the packaged content; remade by `sixtyfeet-tool assets manifest`.";
  nlohmann::ordered_json files = nlohmann::ordered_json::object();
  for (const auto& [name, sums] : Files) {
    nlohmann::ordered_json entry;
    entry["bytes"] = sums.Bytes;
    entry["crc32"] = Hex8(sums.Crc32);
    if (sums.PartBytes > 0) {
      entry["part_offset"] = sums.PartOffset;
      entry["part_bytes"] = sums.PartBytes;
      std::string parts;
      for (std::uint32_t crc : sums.PartsCrc32) parts += Hex8(crc);
      entry["parts_crc32"] = parts;
    }
    files[name] = entry;
  }
  root["files"] = files;
  return root.dump(1) + "\n";
}

std::optional<ContentManifest> ContentManifest::Parse(std::string_view text, std::string& error) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("files") || !root["files"].is_object()) {
    error = "not a JSON object with \"files\"";
    return std::nullopt;
  }
  ContentManifest manifest;
  for (const auto& [name, entry] : root["files"].items()) {
    auto fail = [&](const std::string& why) {
      error = name + ": " + why;
      return std::nullopt;
    };
    if (!entry.is_object()) return fail("not an object");
    ContentFileChecksums sums;
    const auto bytes = entry.find("bytes");
    const auto crc = entry.find("crc32");
    if (bytes == entry.end() || !bytes->is_number_unsigned() || bytes->get<std::uint64_t>() > MaxContentFileBytes) {
      return fail("\"bytes\" must be a size");
    }
    sums.Bytes = bytes->get<std::uint64_t>();
    std::optional<std::uint32_t> value = crc != entry.end() && crc->is_string() ? ParseHex8(crc->get<std::string>())
                                                                               : std::nullopt;
    if (!value) return fail("\"crc32\" must be 8 hex digits");
    sums.Crc32 = *value;
    if (const auto parts = entry.find("parts_crc32"); parts != entry.end()) {
      const auto offset = entry.find("part_offset");
      const auto size = entry.find("part_bytes");
      if (!parts->is_string() || parts->get<std::string>().size() % 8 != 0 ||
          parts->get<std::string>().size() / 8 > MaxParts || offset == entry.end() || !offset->is_number_unsigned() ||
          offset->get<std::uint64_t>() > MaxContentFileBytes || size == entry.end() || !size->is_number_unsigned() ||
          size->get<std::uint64_t>() == 0 || size->get<std::uint64_t>() > MaxContentFileBytes) {
        return fail("the record checksums must come with \"part_offset\" and \"part_bytes\"");
      }
      sums.PartOffset = offset->get<std::size_t>();
      sums.PartBytes = size->get<std::size_t>();
      const std::string& hex = parts->get_ref<const std::string&>();
      for (std::size_t i = 0; i < hex.size(); i += 8) {
        std::optional<std::uint32_t> part = ParseHex8(std::string_view(hex).substr(i, 8));
        if (!part) return fail("\"parts_crc32\" must be hex digits");
        sums.PartsCrc32.push_back(*part);
      }
    }
    manifest.Files.emplace(name, std::move(sums));
  }
  return manifest;
}

namespace {

// The packaged manifest, read again only when the resources folder or the file changes (tests
// point the game at folders of their own).
struct PackagedManifest {
  std::mutex Mutex;
  std::filesystem::path Path;
  std::filesystem::file_time_type WriteTime{};
  std::uintmax_t Size = 0;
  bool IsLoaded = false;
  std::optional<ContentManifest> Manifest;
  std::set<std::string> Reported;  // what has been logged once already
};

PackagedManifest& Packaged() {
  static PackagedManifest packaged;
  return packaged;
}

// With the mutex held.
const std::optional<ContentManifest>& LoadPackaged(PackagedManifest& p) {
  const std::filesystem::path path = Storage::ResourcePath(ContentManifestName);
  std::error_code error;
  const auto writeTime = std::filesystem::last_write_time(path, error);
  const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
  if (p.IsLoaded && p.Path == path && p.WriteTime == writeTime && p.Size == size) return p.Manifest;
  p.Path = path;
  p.WriteTime = writeTime;
  p.Size = size;
  p.IsLoaded = true;
  p.Manifest.reset();
  p.Reported.clear();
  std::optional<std::vector<std::uint8_t>> bytes = Storage::ReadFile(path);
  if (!bytes) return p.Manifest;
  std::string why;
  p.Manifest = ContentManifest::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), why);
  if (!p.Manifest) {
    LogError("The content checksums " + path.string() + " cannot be read (" + why + "); content is loaded unchecked.");
    p.Reported.insert("");
  }
  return p.Manifest;
}

}  // namespace

ContentCheck CheckResource(std::string_view resourceName, std::span<const std::uint8_t> bytes) {
  PackagedManifest& p = Packaged();
  std::lock_guard lock(p.Mutex);
  const std::optional<ContentManifest>& manifest = LoadPackaged(p);
  // A folder of content without a manifest (a developer's, a test's) is loaded as it is.
  if (!manifest) return ContentCheck::NoManifest;
  auto it = manifest->Files.find(std::string(resourceName));
  if (it == manifest->Files.end()) {
    if (p.Reported.insert(std::string(resourceName)).second) {
      LogInfo("The content file " + Storage::ResourcePath(resourceName).string() + " has no checksum in " +
              ContentManifestName + "; it is loaded unchecked.");
    }
    return ContentCheck::Unlisted;
  }
  return it->second.Matches(bytes) ? ContentCheck::Matches : ContentCheck::Differs;
}

std::optional<std::vector<std::uint8_t>> LoadCheckedResource(std::string_view resourceName, std::string& error) {
  const std::string path = Storage::ResourcePath(resourceName).string();
  std::optional<std::vector<std::uint8_t>> bytes = Storage::ReadFile(path);
  if (!bytes) {
    error = path + " is missing or cannot be read";
    return std::nullopt;
  }
  if (CheckResource(resourceName, *bytes) == ContentCheck::Differs) {
    error = path + " does not match its checksum in " + ContentManifestName + " (the file is damaged)";
    return std::nullopt;
  }
  return bytes;
}

std::optional<ContentFileChecksums> ResourceChecksums(std::string_view resourceName) {
  PackagedManifest& p = Packaged();
  std::lock_guard lock(p.Mutex);
  const std::optional<ContentManifest>& manifest = LoadPackaged(p);
  if (!manifest) return std::nullopt;
  auto it = manifest->Files.find(std::string(resourceName));
  if (it == manifest->Files.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
