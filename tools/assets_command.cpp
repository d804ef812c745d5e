// sixtyfeet-tool assets generate --out DIR [--only KIND]: makes the resources that are built by
// code rather than drawn or recorded. Today that is the sound set, synthesised into DIR/sounds.
// The build runs it on every build, so it is quick and gives the same bytes every time.
// sixtyfeet-tool assets manifest [--assets DIR] [--check]: writes (or checks) the checksums of
// the content files, which the game compares when it loads them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ai/ai_table_file.h"
#include "engine/content_manifest.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "sound_synth/sound_set.h"
#include "tool_command.h"

namespace {
constexpr const char* Usage =
    "usage: sixtyfeet-tool assets generate --out DIR [--only KIND]\n"
    "  Generates the packaged resources that are made by code into DIR.\n"
    "  KIND (default: all of them):\n"
    "    sounds  DIR/sounds/*.wav (16-bit PCM, 44.1 kHz) and DIR/sounds/manifest.json\n"
    "  The output is the same, byte for byte, on every run.\n"
    "  Exit codes: 0 written, 1 a file or folder could not be written, 2 bad arguments.\n"
    "\n"
    "usage: sixtyfeet-tool assets manifest [--assets DIR] [--check]\n"
    "  Writes DIR/content_manifest.json (DIR defaults to assets, the source tree's when run from it):\n"
    "  the size and CRC-32 of every AI table (ai/*.bytes, with one more for each 56-byte entry) and\n"
    "  of every stage file (stages/*/*.json but the solutions). The game checks each file against it\n"
    "  when it loads one: a damaged stage stops its mini-game, a damaged table entry is left out.\n"
    "  Run it after changing any of those files (aitables generate, stages settle, an edited stage).\n"
    "  --check  writes nothing; exits 1 and names the files when the manifest is not up to date.\n";

// Creates the folder (and its parents); logs and returns false when it cannot be a folder.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) {
    engine::LogError("Cannot create the folder " + folder.string() +
                     (error ? ": " + error.message() : ": a file of that name is in the way") + ".");
    return false;
  }
  return true;
}

int GenerateSounds(const std::filesystem::path& out) {
  const std::filesystem::path folder = out / "sounds";
  if (!MakeFolder(folder)) {
    return 1;
  }
  const auto clips = sound_synth::GenerateSoundSet();
  if (!sound_synth::WriteSoundSet(clips, folder)) {
    return 1;
  }
  double seconds = 0;
  for (const auto& generated : clips) {
    seconds += generated.Clip.Seconds();
  }
  std::printf("assets: %zu sounds (%.1f s of audio) in %s\n", clips.size(), seconds, folder.string().c_str());
  return 0;
}

struct AssetKind {
  const char* Name;
  int (*Generate)(const std::filesystem::path& out);
};

constexpr AssetKind Kinds[] = {
    {"sounds", GenerateSounds},
};

// The content files the game checks: the AI tables and the stage files (the solver's solutions
// are the headless bowler's hints, rewritten with every solve, and are not among them).
std::optional<engine::ContentManifest> BuildManifest(const std::filesystem::path& root) {
  engine::ContentManifest manifest;
  std::error_code error;
  for (const char* folder : {"ai", "stages"}) {
    for (auto it = std::filesystem::recursive_directory_iterator(root / folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file()) continue;
      const std::filesystem::path& path = it->path();
      const bool isTable = std::string(folder) == "ai" && path.extension() == ".bytes";
      const bool isStage = std::string(folder) == "stages" && path.extension() == ".json" &&
                           path.filename() != "solutions.json";
      if (!isTable && !isStage) continue;
      std::optional<std::vector<std::uint8_t>> bytes = engine::Storage::ReadFile(path);
      if (!bytes) {
        std::fprintf(stderr, "sixtyfeet-tool: cannot read %s\n", path.string().c_str());
        return std::nullopt;
      }
      const std::string name = std::filesystem::relative(path, root).generic_string();
      manifest.Files[name] = isTable ? AITableChecksums(*bytes) : engine::ChecksumsOf(*bytes);
    }
    if (error) {
      std::fprintf(stderr, "sixtyfeet-tool: cannot list %s: %s\n", (root / folder).string().c_str(),
                   error.message().c_str());
      return std::nullopt;
    }
  }
  return manifest;
}

int RunManifest(const std::vector<std::string>& args) {
  std::filesystem::path root = "assets";
  bool isCheck = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--check") {
      isCheck = true;
    } else if (args[i] == "--assets" && i + 1 < args.size() && !args[i + 1].empty()) {
      root = args[++i];
    } else {
      return ToolUsageError(args[i] == "--assets" ? "--assets needs a folder" : "unknown argument to assets manifest: " + args[i]);
    }
  }
  std::optional<engine::ContentManifest> manifest = BuildManifest(root);
  if (!manifest) return 1;
  if (manifest->Files.empty()) {
    std::fprintf(stderr, "sixtyfeet-tool: %s holds no AI tables or stage files\n", root.string().c_str());
    return 1;
  }
  const std::filesystem::path target = root / engine::ContentManifestName;
  const std::string text = manifest->ToJson();
  if (isCheck) {
    std::optional<std::vector<std::uint8_t>> shipped = engine::Storage::ReadFile(target);
    std::string why;
    std::optional<engine::ContentManifest> old =
        shipped ? engine::ContentManifest::Parse(std::string(shipped->begin(), shipped->end()), why) : std::nullopt;
    std::vector<std::string> stale;
    for (const auto& [name, sums] : manifest->Files) {
      if (!old || !old->Files.contains(name) || old->Files.at(name) != sums) stale.push_back(name);
    }
    if (old) {
      for (const auto& [name, sums] : old->Files) {
        if (!manifest->Files.contains(name)) stale.push_back(name + " (no longer there)");
      }
    }
    if (stale.empty()) {
      std::printf("assets: %s is up to date (%zu files)\n", target.string().c_str(), manifest->Files.size());
      return 0;
    }
    std::fprintf(stderr, "sixtyfeet-tool: %s is out of date for %zu file%s:", target.string().c_str(), stale.size(),
                 stale.size() == 1 ? "" : "s");
    for (std::size_t i = 0; i < stale.size() && i < 20; ++i) std::fprintf(stderr, " %s", stale[i].c_str());
    std::fprintf(stderr, "%s; run sixtyfeet-tool assets manifest\n", stale.size() > 20 ? " ..." : "");
    return 1;
  }
  if (!engine::Storage::WriteFileAtomically(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
    std::fprintf(stderr, "sixtyfeet-tool: cannot write %s\n", target.string().c_str());
    return 1;
  }
  std::printf("assets: %s written (%zu files)\n", target.string().c_str(), manifest->Files.size());
  return 0;
}

int RunAssets(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
  }
  if (!args.empty() && args[0] == "manifest") return RunManifest(args);
  if (args.empty() || args[0] != "generate") {
    return ToolUsageError(args.empty() ? "assets needs a subcommand: generate or manifest"
                                       : "unknown assets subcommand '" + args[0] + "'");
  }
  std::string out;
  std::string only;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--out" || arg == "--only") {
      if (i + 1 == args.size() || args[i + 1].empty()) {
        return ToolUsageError(arg + " needs a value");
      }
      std::string& value = arg == "--out" ? out : only;
      if (!value.empty()) {
        return ToolUsageError(arg + " given twice");
      }
      value = args[++i];
    } else if (arg.starts_with("-")) {
      return ToolUsageError("unknown option '" + arg + "'");
    } else {
      return ToolUsageError("unexpected argument '" + arg + "'");
    }
  }
  if (out.empty()) {
    return ToolUsageError("assets generate needs --out DIR");
  }

  bool known = only.empty();
  for (const AssetKind& kind : Kinds) {
    known = known || only == kind.Name;
  }
  if (!known) {
    return ToolUsageError("unknown asset kind '" + only + "' (kinds: sounds)");
  }
  for (const AssetKind& kind : Kinds) {
    if (only.empty() || only == kind.Name) {
      if (const int result = kind.Generate(out); result != 0) {
        return result;
      }
    }
  }
  return 0;
}

ToolCommand assets{"assets",
                   "assets generate --out DIR [--only sounds] | manifest [--assets DIR] [--check]  synthesise the "
                   "generated resources, or write the content files' checksums",
                   RunAssets};
}  // namespace
