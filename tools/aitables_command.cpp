// sixtyfeet-tool aitables: generates the computer's shot tables with the real lane physics,
// prints a table as JSON, and measures how well the computer plays whole games with a table.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ai/ai_manager.h"
#include "ai/ai_rack_key.h"
#include "aitables/progress_meter.h"
#include "aitables/strength_harness.h"
#include "aitables/table_generation.h"
#include "engine/content_manifest.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "rules/oil_map.h"
#include "tool_command.h"

namespace {

using Json = nlohmann::ordered_json;

const char* const Help =
    "usage: sixtyfeet-tool aitables generate [--pattern NAME|all] [--jobs N] [--out DIR] [--quick]\n"
    "                                        [--checkpoint-dir DIR] [--fresh] [--strike-only]\n"
    "                                        [--strike-weight W]\n"
    "       sixtyfeet-tool aitables dump FILE\n"
    "       sixtyfeet-tool aitables strength [--pattern NAME] [--difficulty NAME|all] [--games N]\n"
    "                                        [--seed N] [--jobs N] [--table FILE]\n"
    "\n"
    "generate  searches, with the real lane physics, the computer's release for every rack of an oil\n"
    "          pattern: the strike ball at a full rack (key 0) and the ball that converts each of the\n"
    "          1022 leaves best, judged over the WorldClass variation, then refines the strike release\n"
    "          and the leaves met often (three pins or fewer standing, or left by the strike ball in a\n"
    "          probe of first balls) under the WorldClass and the Professional variation together, and\n"
    "          writes TenPin{Name}OilPatternAIManager.bytes. Resumes from a checkpoint per pattern.\n"
    "  --pattern NAME|all   oil pattern by name (House, Bear, ... or the shown name), index 0-8, or all\n"
    "                       (default all)\n"
    "  --jobs N             worker threads (default: all cores)\n"
    "  --out DIR            where the tables go (default assets/ai)\n"
    "  --quick              fewer variation trials and shots per rack (about a third of the time)\n"
    "  --checkpoint-dir DIR where the checkpoints go (default .aitables-checkpoint)\n"
    "  --fresh              ignore any checkpoint and search every rack again\n"
    "  --strike-only        search only the strike release again and put it into the table in --out\n"
    "  --strike-weight W    how much a Professional strike counts against a WorldClass one when the\n"
    "                       strike release is refined (default 1; 0 judges WorldClass alone)\n"
    "\n"
    "dump      prints a table file as JSON: version, count and the entries with the standing pins.\n"
    "          Exits 1 when the file is not a whole table, or when it is named as a packaged table\n"
    "          and does not match that table's checksum in content_manifest.json (it then names the\n"
    "          damaged entries and shows only the sound ones).\n"
    "\n"
    "strength  plays whole games by the computer alone on the simulated lane and prints, per\n"
    "          strength, the first-ball strike rate, the spare conversion rate and the scores.\n"
    "  --pattern NAME       oil pattern (default House)\n"
    "  --difficulty NAME    Amateur, Professional, WorldClass or all (default all)\n"
    "  --games N            games per strength (default 50)\n"
    "  --seed N             seed of the variations (default 1)\n"
    "  --table FILE         a table file instead of the packaged one\n";

const char* const Usage =
    "aitables generate|dump|strength ...  make, print or measure the computer's shot tables";



std::optional<int> ParseCount(const std::string& text, int min, int max) {
  try {
    std::size_t used = 0;
    long value = std::stol(text, &used);
    if (used != text.size() || value < min || value > max) return std::nullopt;
    return static_cast<int>(value);
  } catch (...) {
    return std::nullopt;
  }
}

int DefaultJobs() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

// Reads "--name value" pairs and flags; anything else is an error.
class Arguments {
public:
  Arguments(const std::vector<std::string>& args, std::size_t from) : args(args), index(from) {}
  bool Done() const { return index >= args.size(); }
  const std::string& Next() { return args[index++]; }
  std::optional<std::string> Value() {
    if (Done()) return std::nullopt;
    return Next();
  }

private:
  const std::vector<std::string>& args;
  std::size_t index;
};

int RunGenerate(const std::vector<std::string>& args) {
  std::vector<int> patterns;
  for (int i = 0; i < OilMapCount; ++i) patterns.push_back(i);
  TableGenerationOptions options;
  int jobs = DefaultJobs();
  std::optional<float> strikeWeight;
  Arguments in(args, 1);
  while (!in.Done()) {
    std::string name = in.Next();
    if (name == "--quick") {
      options.Settings = AISearchSettings::Quick();
      options.Refinement = RobustRefinementSettings::Quick();
    } else if (name == "--fresh") {
      options.Fresh = true;
    } else if (name == "--strike-only") {
      options.StrikeOnly = true;
    } else if (name == "--strike-weight") {
      std::optional<std::string> value = in.Value();
      std::optional<float> weight = value ? ParseFloat(*value) : std::nullopt;
      if (!weight || *weight < 0 || *weight > 4) return ToolUsageError("--strike-weight needs a number from 0 to 4");
      strikeWeight = weight;
    } else if (name == "--pattern" || name == "--jobs" || name == "--out" || name == "--checkpoint-dir") {
      std::optional<std::string> value = in.Value();
      if (!value) return ToolUsageError(name + " needs a value");
      if (name == "--pattern") {
        if (*value != "all") {
          std::optional<int> index = FindOilMapIndex(*value);
          if (!index) return ToolUsageError("unknown oil pattern: " + *value);
          patterns = {*index};
        }
      } else if (name == "--jobs") {
        std::optional<int> count = ParseCount(*value, 1, 1024);
        if (!count) return ToolUsageError("--jobs needs a whole number from 1 to 1024: " + *value);
        jobs = *count;
      } else if (name == "--out") {
        options.OutFolder = *value;
      } else {
        options.CheckpointFolder = *value;
      }
    } else {
      return ToolUsageError("unknown argument to aitables generate: " + name);
    }
  }

  if (strikeWeight) options.Refinement.Strike.ProfessionalWeight = *strikeWeight;

  WorkerPool pool(jobs);
  engine::SetLogToStderr(false);  // the progress owns standard error; errors are reported below
  int failures = 0;
  for (int pattern : patterns) {
    options.OilPatternIndex = pattern;
    engine::LogCapture log;
    TableGenerationSummary s = GenerateTable(options, pool);
    for (const auto& line : log.Lines()) std::fprintf(stderr, "%s\n", line.Text.c_str());
    if (!s.Written) ++failures;
    Json entry;
    entry["pattern"] = GetOilMapTable().OilMaps[static_cast<std::size_t>(pattern)]->Name;
    entry["table"] = s.TablePath.string();
    entry["written"] = s.Written;
    entry["keys"] = s.Keys;
    entry["resumed"] = s.Resumed;
    entry["shots_simulated"] = s.ShotsSimulated;
    entry["wall_seconds"] = static_cast<int>(s.WallSeconds + 0.5);
    entry["jobs"] = jobs;
    entry["strike_rate"] = s.StrikeRate;
    entry["mean_spare_clear_rate"] = s.MeanSpareClearRate;
    entry["leaves_always_cleared"] = s.LeavesAlwaysCleared;
    entry["leaves_refined"] = s.LeavesRefined;
    std::printf("%s\n", entry.dump().c_str());
    std::fflush(stdout);
  }
  engine::SetLogToStderr(true);
  // The game checks each table against the content manifest; a new table needs a new manifest.
  std::fprintf(stderr, "once the tables are in assets/ai, run sixtyfeet-tool assets manifest\n");
  return failures == 0 ? 0 : 1;
}

Json Floats(std::initializer_list<float> values) {
  Json list = Json::array();
  for (float v : values) list.push_back(v);
  return list;
}

// Why the bytes are not a table as Save writes one, or nothing. The game reads a version or a
// count below 1 as an empty table, which is what a header alone means; with bytes after it, or
// bytes past the last entry, the file is something else (or a table cut or padded) and the dump
// says so rather than showing it as a sound empty table.
std::optional<std::string> TableShapeFault(const std::vector<std::uint8_t>& bytes) {
  auto intAt = [&](std::size_t offset) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
  };
  if (bytes.size() < 4) return "it is " + std::to_string(bytes.size()) + " bytes long, shorter than a version";
  const std::int32_t version = intAt(0);
  if (version > AITableFileVersion) return "its version " + std::to_string(version) + " is not one this tool reads";
  if (version < 1) {
    if (bytes.size() == 4 || bytes.size() == AITableHeaderBytes) return std::nullopt;
    return "its version " + std::to_string(version) + " marks an empty table, yet " + std::to_string(bytes.size()) +
           " bytes follow; it is not a table";
  }
  if (bytes.size() < AITableHeaderBytes) return "it ends inside the header";
  const std::int32_t count = intAt(4);
  const std::size_t expected = AITableHeaderBytes + AITableEntryBytes * static_cast<std::size_t>(std::max(count, 0));
  if (bytes.size() < expected) return "its count " + std::to_string(count) + " needs " + std::to_string(expected) +
                                     " bytes, it holds " + std::to_string(bytes.size());
  if (bytes.size() > expected) return std::to_string(bytes.size() - expected) + " bytes follow its last entry";
  return std::nullopt;
}

int RunDump(const std::vector<std::string>& args) {
  if (args.size() != 2) return ToolUsageError("aitables dump needs exactly one FILE");
  std::optional<std::vector<std::uint8_t>> bytes = engine::Storage::ReadFile(args[1]);
  if (!bytes) {
    std::fprintf(stderr, "sixtyfeet-tool: cannot read %s\n", args[1].c_str());
    return 1;
  }
  // A file named as a packaged table is checked against the packaged checksums of that table.
  const std::string resource = "ai/" + std::filesystem::path(args[1]).filename().string();
  const std::optional<engine::ContentFileChecksums> recorded = engine::ResourceChecksums(resource);
  const bool isDamaged = recorded && !recorded->Matches(*bytes);
  AIBowlAttributeTable table;
  std::vector<std::size_t> damagedEntries;
  const AITableDecodeResult result = isDamaged ? DecodeAITable(*bytes, table, *recorded, damagedEntries)
                                               : DecodeAITable(*bytes, table);
  const bool complete = result == AITableDecodeResult::Complete;
  const std::optional<std::string> shapeFault = TableShapeFault(*bytes);
  Json out;
  out["file"] = args[1];
  std::uint32_t version = 0;
  for (std::size_t i = 0; i < 4 && i < bytes->size(); ++i) version |= static_cast<std::uint32_t>((*bytes)[i]) << (8 * i);
  out["version"] = static_cast<std::int32_t>(version);
  out["count"] = table.size();
  out["complete"] = complete && !shapeFault && !isDamaged;
  out["checksum"] = !recorded ? "not listed" : isDamaged ? "differs" : "matches";
  if (isDamaged) {
    Json places = Json::array();
    for (std::size_t k : damagedEntries) places.push_back(k + 1);
    out["damaged_entries"] = places;
  }
  Json entries = Json::array();
  for (const auto& [key, a] : table) {
    Json e;
    e["key"] = key;
    Json standing = Json::array();
    for (int pin : StandingPinsOfKey(key)) standing.push_back(pin + 1);
    e["standing_pins"] = standing;
    e["position"] = Floats({a.Position.x, a.Position.y, a.Position.z});
    e["rotation"] = Floats({a.Rotation.x, a.Rotation.y, a.Rotation.z, a.Rotation.w});
    e["velocity"] = Floats({a.Velocity.x, a.Velocity.y, a.Velocity.z});
    e["torque"] = Floats({a.Torque.x, a.Torque.y, a.Torque.z});
    entries.push_back(e);
  }
  out["entries"] = entries;
  std::printf("%s\n", out.dump(2).c_str());
  if (isDamaged) {
    std::fprintf(stderr,
                 "sixtyfeet-tool: %s does not match the checksum of %s in %s (the file is damaged): %zu entr%s "
                 "damaged; shown what is sound\n",
                 args[1].c_str(), resource.c_str(), engine::ContentManifestName, damagedEntries.size(),
                 damagedEntries.size() == 1 ? "y is" : "ies are");
    return 1;
  }
  if (shapeFault) {
    std::fprintf(stderr, "sixtyfeet-tool: %s is not a sound table: %s; shown what was read\n", args[1].c_str(),
                 shapeFault->c_str());
    return 1;
  }
  if (!complete) {
    std::fprintf(stderr, "sixtyfeet-tool: %s is damaged (ends early or repeats a key); shown what was read\n",
                 args[1].c_str());
    return 1;
  }
  return 0;
}

int RunStrength(const std::vector<std::string>& args) {
  int pattern = 0, games = 50, jobs = DefaultJobs();
  std::uint32_t seed = 1;
  std::vector<AIDifficulty> difficulties{AIDifficulty::Amateur, AIDifficulty::Professional, AIDifficulty::WorldClass};
  std::optional<std::string> tableFile;
  Arguments in(args, 1);
  while (!in.Done()) {
    std::string name = in.Next();
    std::optional<std::string> value = in.Value();
    if (!value) return ToolUsageError(name + " needs a value");
    if (name == "--pattern") {
      std::optional<int> index = FindOilMapIndex(*value);
      if (!index) return ToolUsageError("unknown oil pattern: " + *value);
      pattern = *index;
    } else if (name == "--difficulty") {
      if (*value == "Amateur") difficulties = {AIDifficulty::Amateur};
      else if (*value == "Professional") difficulties = {AIDifficulty::Professional};
      else if (*value == "WorldClass") difficulties = {AIDifficulty::WorldClass};
      else if (*value != "all") return ToolUsageError("unknown difficulty: " + *value);
    } else if (name == "--games" || name == "--jobs" || name == "--seed") {
      std::optional<int> count = ParseCount(*value, name == "--seed" ? 0 : 1, name == "--seed" ? 2147483647 : 100000);
      if (!count) return ToolUsageError(name + " needs a whole number: " + *value);
      if (name == "--games") games = *count;
      if (name == "--jobs") jobs = *count;
      if (name == "--seed") seed = static_cast<std::uint32_t>(*count);
    } else if (name == "--table") {
      tableFile = *value;
    } else {
      return ToolUsageError("unknown argument to aitables strength: " + name);
    }
  }

  AIManager table;
  table.SelectOilMap(pattern);
  if (tableFile) {
    std::optional<std::vector<std::uint8_t>> bytes = engine::Storage::ReadFile(*tableFile);
    AIBowlAttributeTable entries;
    if (!bytes || DecodeAITable(*bytes, entries) != AITableDecodeResult::Complete) {
      std::fprintf(stderr, "sixtyfeet-tool: cannot read the table %s\n", tableFile->c_str());
      return 1;
    }
    for (const auto& [key, a] : entries) table.SetBowlAttribute(key, a.Position, a.Rotation, a.Velocity, a.Torque);
  } else {
    table.Load();
  }
  if (table.BowlAttributeTable().empty()) {
    std::fprintf(stderr, "sixtyfeet-tool: no table for %s\n", table.SaveFileAssetName().c_str());
    return 1;
  }
  WorkerPool pool(jobs);
  const char* names[] = {"Amateur", "Professional", "WorldClass"};
  for (AIDifficulty difficulty : difficulties) {
    StrengthReport r = MeasureStrength(table, pattern, difficulty, games, seed, pool);
    Json out;
    out["pattern"] = GetOilMapTable().OilMaps[static_cast<std::size_t>(pattern)]->Name;
    out["difficulty"] = names[static_cast<int>(difficulty)];
    out["games"] = r.Games;
    out["strike_rate"] = r.FirstBalls > 0 ? static_cast<double>(r.Strikes) / r.FirstBalls : 0;
    out["spare_rate"] = r.SpareChances > 0 ? static_cast<double>(r.Spares) / r.SpareChances : 0;
    out["first_balls"] = r.FirstBalls;
    out["spare_chances"] = r.SpareChances;
    out["mean_score"] = r.MeanScore;
    out["min_score"] = r.MinScore;
    out["max_score"] = r.MaxScore;
    out["perfect_games"] = r.PerfectGames;
    out["split_first_balls"] = r.FirstBalls > 0 ? static_cast<double>(r.SplitFirstBalls) / r.FirstBalls : 0;
    // Single pins and the 3-10 split, as the sport's statistics count them.
    int singles = 0, singlesMade = 0;
    for (const auto& [key, counts] : r.Leaves) {
      if (StandingPinsOfKey(key).size() != 1) continue;
      singles += counts.first;
      singlesMade += counts.second;
    }
    out["single_pin_rate"] = singles > 0 ? static_cast<double>(singlesMade) / singles : 0;
    out["single_pins"] = singles;
    const int threeTen = RackKeyFromDisabledPins({0, 1, 3, 4, 5, 6, 7, 8});  // the 3 and 10 standing
    auto split = r.Leaves.find(threeTen);
    out["three_ten"] = split == r.Leaves.end() ? "0/0"
                                               : std::to_string(split->second.second) + "/" + std::to_string(split->second.first);
    // The leaves missed most often, as standing pin numbers.
    std::vector<std::pair<int, int>> missed;
    for (const auto& [key, counts] : r.Leaves) missed.push_back({counts.first - counts.second, key});
    std::sort(missed.rbegin(), missed.rend());
    Json worst = Json::array();
    for (std::size_t i = 0; i < missed.size() && i < 8 && missed[i].first > 0; ++i) {
      std::string pins;
      for (int pin : StandingPinsOfKey(missed[i].second)) {
        if (!pins.empty()) pins += '-';
        pins += std::to_string(pin + 1);
      }
      const auto& counts = r.Leaves[missed[i].second];
      worst.push_back(pins + " " + std::to_string(counts.second) + "/" + std::to_string(counts.first));
    }
    out["most_missed_leaves"] = worst;
    std::printf("%s\n", out.dump().c_str());
    std::fflush(stdout);
  }
  return 0;
}

int RunAITables(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(Help, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(Help, stdout);
      return 0;
    }
  }
  if (args[0] == "generate") return RunGenerate(args);
  if (args[0] == "dump") return RunDump(args);
  if (args[0] == "strength") return RunStrength(args);
  return ToolUsageError("unknown aitables command: " + args[0]);
}

ToolCommand aitablesCommand{"aitables", Usage, RunAITables};

}  // namespace
