// The AI table file and the manager that loads, saves and chooses it.
#include <gtest/gtest.h>

#include "ai/ai_manager.h"
#include "ai/ai_table_file.h"
#include "ai_test_support.h"
#include "engine/content_manifest.h"
#include "engine/log.h"
#include "lane/lane_geometry.h"
#include "rules/oil_map.h"
#include "lane/pin_rack_layout.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace {

const std::string HouseTable = "TenPinHouseOilPatternAIManager";

// A bowlable release that differs with base.
BowlAttribute Sample(float base) {
  return {{base / 5000, 0.108f, 0.03f}, {0.1f, 0.2f, 0.3f, base}, {base / 1000, 0, 8.5f}, {20, base, -3}};
}

}  // namespace

TEST(AITableFile, SaveAndLoadRoundTripWithTheFixedLayout) {
  TemporaryAssets assets("roundtrip");
  AIManager saved;
  ASSERT_TRUE(saved.SelectOilMap(0));
  EXPECT_EQ(saved.SaveFileAssetName(), HouseTable);
  for (int key : {75, 0, 1022}) {
    BowlAttribute a = Sample(static_cast<float>(key));
    saved.SetBowlAttribute(key, a.Position, a.Rotation, a.Velocity, a.Torque);
  }
  ASSERT_TRUE(saved.Save(assets.Path() / "ai" / (HouseTable + ".bytes")));

  std::vector<std::uint8_t> bytes = *engine::Storage::ReadFile(assets.Path() / "ai" / (HouseTable + ".bytes"));
  ASSERT_EQ(bytes.size(), 8u + 3 * 56u);
  EXPECT_EQ(bytes[0], 1);  // version, little-endian
  EXPECT_EQ(bytes[4], 3);  // count
  EXPECT_EQ(bytes[8], 0);  // keys in order: 0, 75, 1022
  EXPECT_EQ(bytes[8 + 56], 75);
  EXPECT_EQ(bytes[8 + 112] | bytes[8 + 113] << 8, 1022);

  AIManager loaded;
  loaded.SelectOilMap(0);
  engine::LogCapture log;
  loaded.Load();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(loaded.BowlAttributeTable(), saved.BowlAttributeTable());
  EXPECT_EQ(*loaded.GetBowlAttribute(75), Sample(75));
  EXPECT_FALSE(loaded.GetBowlAttribute(1).has_value());
}

TEST(AITableFile, EmptyAndDamagedFilesKeepWhatWasReadAndLog) {
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    std::size_t Entries;
    bool Logs;
  };
  std::vector<std::uint8_t> version0, negativeCount, short3, repeated, cutHeader{1, 0, 0};
  PutInt(version0, 0);
  PutInt(version0, 2);
  PutEntry(version0, 5, 1);
  PutEntry(version0, 6, 1);
  PutInt(negativeCount, 1);
  PutInt(negativeCount, -4);
  PutInt(short3, 1);
  PutInt(short3, 3);
  PutEntry(short3, 1, 1);
  PutEntry(short3, 2, 2);
  short3.push_back(9);  // a scrap of the third
  PutInt(repeated, 1);
  PutInt(repeated, 3);
  PutEntry(repeated, 4, 1);
  PutEntry(repeated, 4, 2);
  PutEntry(repeated, 8, 3);
  // A count far beyond the bytes must not size anything.
  std::vector<std::uint8_t> hugeCount;
  PutInt(hugeCount, 1);
  PutInt(hugeCount, 0x7fffffff);
  PutEntry(hugeCount, 3, 1);
  // Versions this game does not know are refused whole, not read as version 1.
  std::vector<std::uint8_t> versionTwo, versionMax;
  for (auto [bytes, version] : {std::pair{&versionTwo, 2}, std::pair{&versionMax, 0x7fffffff}}) {
    PutInt(*bytes, version);
    PutInt(*bytes, 1);
    PutEntry(*bytes, 0, 1);
  }
  const Case cases[] = {
      {"version 0", version0, 0, false},       {"negative count", negativeCount, 0, false},
      {"count 3, 2 entries", short3, 2, true}, {"repeated key", repeated, 1, true},
      {"header cut short", cutHeader, 0, true}, {"huge count", hugeCount, 1, true},
      {"version 2", versionTwo, 0, true},      {"version 2147483647", versionMax, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TemporaryAssets assets("damaged");
    assets.WriteTable(HouseTable, c.Bytes);
    AIManager manager;
    manager.SelectOilMap(0);
    BowlAttribute old = Sample(1);
    manager.SetBowlAttribute(900, old.Position, old.Rotation, old.Velocity, old.Torque);
    engine::LogCapture log;
    manager.Load();
    EXPECT_EQ(manager.BowlAttributeTable().size(), c.Entries);
    EXPECT_FALSE(manager.GetBowlAttribute(900).has_value()) << "a found resource replaces the table";
    std::string expected = "Load " + (assets.Path() / "ai" / (HouseTable + ".bytes")).string() + " failed.";
    EXPECT_EQ(log.Contains(expected), c.Logs);
    EXPECT_EQ(log.Lines().size(), c.Logs ? 1u : 0u);
  }
}

// A table that does not match its checksum: only the damaged entries are left out, so only their
// racks get the fallback release, and the load says which. A flipped bit in a key (here onto
// another entry's key) must neither bowl that entry for the wrong rack nor end the reading.
TEST(AITableFile, ADamagedTableKeepsItsSoundEntriesAndLeavesOutTheDamagedOnes) {
  std::vector<std::uint8_t> good;
  PutInt(good, 1);
  PutInt(good, 4);
  for (int key : {0, 1, 3, 75}) PutEntry(good, key, static_cast<float>(key));
  struct Case {
    const char* Name;
    std::size_t Byte;  // whose lowest bit flips
    std::vector<int> Kept;
    const char* Logged;
  };
  const std::size_t entry = AITableHeaderBytes;
  const Case cases[] = {
      {"a release value of entry 2", entry + 56 + 40, {0, 3, 75}, "1 damaged entry (2) is left out"},
      {"entry 2's key 1 read as 0, entry 1's", entry + 56, {0, 3, 75}, "1 damaged entry (2) is left out"},
      {"the count 4 read as 5", 4, {0, 1, 3, 75}, "Its header is damaged"},
      {"the version 1 read as 0", 0, {}, "Its header is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TemporaryAssets assets("checksum");
    engine::ContentManifest manifest;
    manifest.Files["ai/" + HouseTable + ".bytes"] = AITableChecksums(good);
    std::ofstream(assets.Path() / engine::ContentManifestName) << manifest.ToJson();
    std::vector<std::uint8_t> damaged = good;
    damaged[c.Byte] ^= 1;
    assets.WriteTable(HouseTable, damaged);
    AIManager manager;
    manager.SelectOilMap(0);
    engine::LogCapture log;
    manager.Load();
    std::vector<int> kept;
    for (const auto& [key, attribute] : manager.BowlAttributeTable()) kept.push_back(key);
    EXPECT_EQ(kept, c.Kept);
    const std::string path = (assets.Path() / "ai" / (HouseTable + ".bytes")).string();
    EXPECT_TRUE(log.Contains("Load " + path + " failed: it does not match its checksum in content_manifest.json"));
    EXPECT_TRUE(log.Contains(c.Logged));
    for (int key : c.Kept) EXPECT_EQ(manager.GetBowlAttribute(key)->Torque.x, static_cast<float>(key) + 10);
  }
}

TEST(AITableFile, UnbowlableEntriesAreSkippedWithALineAndGetTheFallback) {
  struct Case {
    const char* Name;
    BowlAttribute Entry;
    const char* Reason;
  };
  const BowlAttribute good = Sample(1);
  auto with = [&](auto change) {
    BowlAttribute e = good;
    change(e);
    return e;
  };
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"zero velocity", with([](BowlAttribute& e) { e.Velocity = {0, 0, 0}; }), "release speed 0 m/s"},
      {"backwards", with([](BowlAttribute& e) { e.Velocity = {0, 0, -8}; }), "does not point down the lane"},
      {"across the lane", with([](BowlAttribute& e) { e.Velocity = {6, 0, 6}; }), "does not point down the lane"},
      {"10^30 m/s", with([](BowlAttribute& e) { e.Velocity = {0, 0, 1e30f}; }), "release speed 1e+30 m/s"},
      {"just under the clamp", with([](BowlAttribute& e) { e.Velocity = {0, 0, 4.9f}; }), "outside 5 to 14 m/s"},
      {"infinite torque", with([](BowlAttribute& e) { e.Torque.y = INFINITY; }), "not a finite number"},
      {"NaN rotation", with([nan](BowlAttribute& e) { e.Rotation.w = nan; }), "not a finite number"},
      {"beside the lane", with([](BowlAttribute& e) { e.Position.x = 0.8f; }), "off the approach"},
      {"down at the pins", with([](BowlAttribute& e) { e.Position.z = 18; }), "off the approach"},
      {"under the floor", with([](BowlAttribute& e) { e.Position.y = -1; }), "off the approach"},
  };
  const std::vector<engine::Vec3> spots = ComputePinPositions(10, {0, 0, lane_geometry::HeadPinZ});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TemporaryAssets assets("unbowlable");
    AIManager written;
    written.SelectOilMap(0);
    written.SetBowlAttribute(0, c.Entry.Position, c.Entry.Rotation, c.Entry.Velocity, c.Entry.Torque);
    written.SetBowlAttribute(75, good.Position, good.Rotation, good.Velocity, good.Torque);
    ASSERT_TRUE(written.Save(assets.Path() / "ai" / (HouseTable + ".bytes")));

    AIManager manager;
    manager.SelectOilMap(0);
    engine::LogCapture log;
    manager.Load();
    EXPECT_FALSE(manager.GetBowlAttribute(0).has_value());
    EXPECT_EQ(manager.GetBowlAttribute(75), good) << "the sound entry stays";
    EXPECT_TRUE(log.Contains("the entry for key 0 is skipped")) << (log.Lines().empty() ? "" : log.Lines()[0].Text);
    EXPECT_TRUE(log.Contains(c.Reason));

    // The full rack is bowled by the fallback: a ball that goes down the lane.
    BowlAttribute served = manager.BowlAttributeForRack(0, spots);
    EXPECT_EQ(AITableEntryFault(served), std::nullopt);
  }
  EXPECT_EQ(AITableEntryFault(good), std::nullopt);
}

TEST(AITableFile, RepeatedEntryKeepsTheFirstFromFileAndTheLastFromSet) {
  TemporaryAssets assets("repeat");
  std::vector<std::uint8_t> bytes;
  PutInt(bytes, 1);
  PutInt(bytes, 2);
  PutEntry(bytes, 4, 1);
  PutEntry(bytes, 4, 2);
  assets.WriteTable(HouseTable, bytes);
  AIManager manager;
  manager.SelectOilMap(0);
  manager.Load();
  ASSERT_TRUE(manager.GetBowlAttribute(4));
  EXPECT_EQ(manager.GetBowlAttribute(4)->Torque.x, 11.0f);

  BowlAttribute a = Sample(10), b = Sample(20);
  manager.SetBowlAttribute(7, a.Position, a.Rotation, a.Velocity, a.Torque);
  manager.SetBowlAttribute(7, b.Position, b.Rotation, b.Velocity, b.Torque);
  EXPECT_EQ(manager.BowlAttributeTable().size(), 2u);
  EXPECT_EQ(*manager.GetBowlAttribute(7), b);
}

TEST(AITableFile, MissingResourceChangesNothingAndAFailedSaveLogs) {
  TemporaryAssets assets("missing");
  AIManager manager;
  manager.SelectOilMap(3);
  BowlAttribute a = Sample(1);
  manager.SetBowlAttribute(2, a.Position, a.Rotation, a.Velocity, a.Torque);
  engine::LogCapture log;
  manager.Load();
  EXPECT_EQ(manager.BowlAttributeTable().size(), 1u);
  EXPECT_FALSE(log.Contains("failed.")) << "nothing was read, so nothing failed to load";

  std::filesystem::path blocked = assets.Path() / "not_a_folder";
  std::ofstream(blocked) << "a file where a folder should be";
  EXPECT_FALSE(manager.Save(blocked / "table.bytes"));
  EXPECT_TRUE(log.Contains("Save "));
  EXPECT_TRUE(log.Contains("table.bytes failed."));
}

TEST(AIManagerTableChoice, FollowsTheGameTypeAndMode) {
  struct Case {
    GameType Type;
    GameMode Mode;
    int Expected;
  };
  AITableChoice base;
  base.PreferredOilPatternIndex = 4;
  base.OnlineVersusFirstBowlerPreferredOilPatternIndex = 6;
  base.DailyTournamentOilPatternIndex = 7;
  const Case cases[] = {
      {GameType::TenPin, GameMode::VersusAI, 4},         {GameType::TenPin, GameMode::AIVersusAI, 4},
      {GameType::TenPin, GameMode::OnlineVersus, 6},     {GameType::TenPin, GameMode::DailyTournament, 7},
      {GameType::TenPin, GameMode::SinglePlayer, 0},     {GameType::TenPin, GameMode::DailySeries, 0},
      {GameType::HundredPin, GameMode::VersusAI, 0},     {GameType::AngryBowl, GameMode::DailyTournament, 0},
  };
  for (const Case& c : cases) {
    AITableChoice choice = base;
    choice.Type = c.Type;
    choice.Mode = c.Mode;
    EXPECT_EQ(ChooseAITableOilMapIndex(choice), c.Expected) << static_cast<int>(c.Type) << "/" << static_cast<int>(c.Mode);
  }
}

TEST(AIManagerTableChoice, FirstActivationLoadsOnceAndIgnoresIndicesOutsideTheMaps) {
  TemporaryAssets assets("activation");
  const std::string bear = AIManager::TableNameFor(GetOilMapTable().BearOilMap);
  EXPECT_EQ(bear, "TenPinBearOilPatternAIManager");
  std::vector<std::uint8_t> bytes;
  PutInt(bytes, 1);
  PutInt(bytes, 1);
  PutEntry(bytes, 0, 3);
  assets.WriteTable(bear, bytes);

  AITableChoice choice;
  choice.Mode = GameMode::VersusAI;
  choice.PreferredOilPatternIndex = 8;  // Bear
  AIManager manager;
  EXPECT_EQ(manager.BallHookRating(), 8.0f);
  manager.OnFirstActivated(choice);
  EXPECT_EQ(manager.SaveFileAssetName(), bear);
  EXPECT_EQ(manager.SaveFileName(), std::filesystem::path("assets/ai/TenPinBearOilPatternAIManager.bytes"));
  EXPECT_EQ(manager.BowlAttributeTable().size(), 1u);
  choice.PreferredOilPatternIndex = 0;
  manager.OnFirstActivated(choice);
  EXPECT_EQ(manager.SaveFileAssetName(), bear) << "only the first activation chooses";

  for (int index : {-1, 9}) {
    AIManager other;
    choice.PreferredOilPatternIndex = index;
    other.OnFirstActivated(choice);
    EXPECT_EQ(other.SaveFileAssetName(), "");
    EXPECT_TRUE(other.BowlAttributeTable().empty());
  }
}
