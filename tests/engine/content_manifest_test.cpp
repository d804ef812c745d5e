// The content checksums: the CRC itself, the manifest's text both ways, and the check of a
// packaged resource against the manifest beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content_manifest.h"
#include "engine/log.h"
#include "engine/storage.h"

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(ContentManifest, Crc32IsTheStandardOne) {
  EXPECT_EQ(engine::Crc32(Bytes("123456789")), 0xCBF43926u);  // the CRC-32 check value
  EXPECT_EQ(engine::Crc32({}), 0u);
}

TEST(ContentManifest, RecordsFileAndPartChecksumsAndReadsThemBack) {
  std::vector<std::uint8_t> table = Bytes("HEADabcdefghXYZ");  // a 4-byte header, three 4-byte records and a scrap
  engine::ContentManifest manifest;
  manifest.Files["ai/t.bytes"] = engine::ChecksumsOf(table, 4, 4);
  manifest.Files["stages/s.json"] = engine::ChecksumsOf(Bytes("{}"));
  std::string error;
  std::optional<engine::ContentManifest> read = engine::ContentManifest::Parse(manifest.ToJson(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Files, manifest.Files);
  const engine::ContentFileChecksums& sums = read->Files.at("ai/t.bytes");
  ASSERT_EQ(sums.PartsCrc32.size(), 2u) << "only whole records are recorded";
  EXPECT_TRUE(sums.Matches(table));

  table[9] ^= 0x10;  // one flipped bit in the second record
  EXPECT_FALSE(sums.Matches(table));
  EXPECT_TRUE(sums.PartMatches(table, 0));
  EXPECT_FALSE(sums.PartMatches(table, 1));
  EXPECT_FALSE(sums.PartMatches(table, 2)) << "a record past the recorded ones is never sound";
  table.pop_back();
  EXPECT_FALSE(sums.Matches(table)) << "a shortened file differs";
}

TEST(ContentManifest, RefusesAManifestItCannotTrust) {
  for (const char* text : {"[]", "{\"files\": 3}", R"({"files": {"a": {"bytes": 2}}})",
                           R"({"files": {"a": {"bytes": 2, "crc32": "12345"}}})",
                           R"({"files": {"a": {"bytes": -1, "crc32": "00000000"}}})",
                           R"({"files": {"a": {"bytes": 2, "crc32": "0000000g"}}})",
                           R"({"files": {"a": {"bytes": 8, "crc32": "00000000", "parts_crc32": "0000"}}})"}) {
    std::string error;
    EXPECT_FALSE(engine::ContentManifest::Parse(text, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ContentManifest, ChecksAPackagedResourceAgainstTheManifestBesideIt) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sixtyfeet_manifest_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  engine::Storage::SetAssetsFolder(folder);
  WriteText(folder / "stages" / "a.json", "{\"pins\": []}");
  EXPECT_EQ(engine::CheckResource("stages/a.json", Bytes("{\"pins\": []}")), engine::ContentCheck::NoManifest);

  engine::ContentManifest manifest;
  manifest.Files["stages/a.json"] = engine::ChecksumsOf(Bytes("{\"pins\": []}"));
  WriteText(folder / engine::ContentManifestName, manifest.ToJson());
  EXPECT_EQ(engine::CheckResource("stages/a.json", Bytes("{\"pins\": []}")), engine::ContentCheck::Matches);
  EXPECT_EQ(engine::CheckResource("stages/a.json", Bytes("{\"pins\": [ ]}")), engine::ContentCheck::Differs);
  {
    engine::LogCapture log;
    EXPECT_EQ(engine::CheckResource("stages/b.json", Bytes("{}")), engine::ContentCheck::Unlisted);
    EXPECT_EQ(engine::CheckResource("stages/b.json", Bytes("{}")), engine::ContentCheck::Unlisted);
    EXPECT_EQ(log.Lines().size(), 1u) << "an unchecked file is said once";
  }

  std::string error;
  EXPECT_TRUE(engine::LoadCheckedResource("stages/a.json", error));
  WriteText(folder / "stages" / "a.json", "{\"pins\": [1]}");
  EXPECT_FALSE(engine::LoadCheckedResource("stages/a.json", error));
  EXPECT_EQ(error, (folder / "stages" / "a.json").string() +
                       " does not match its checksum in content_manifest.json (the file is damaged)");
  EXPECT_FALSE(engine::LoadCheckedResource("stages/gone.json", error));
  EXPECT_NE(error.find("gone.json is missing"), std::string::npos) << error;

  engine::Storage::ResetForTests();
  std::filesystem::remove_all(folder);
}
