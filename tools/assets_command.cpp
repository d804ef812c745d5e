// sixtyfeet-tool assets generate --out DIR [--only KIND]: makes the resources that are built by
// code rather than drawn or recorded. Today that is the sound set, synthesised into DIR/sounds.
// The build runs it on every build, so it is quick and gives the same bytes every time.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "sound_synth/sound_set.h"
#include "tool_command.h"

namespace {
constexpr const char* Usage =
    "usage: sixtyfeet-tool assets generate --out DIR [--only KIND]\n"
    "  Generates the packaged resources that are made by code into DIR.\n"
    "  KIND (default: all of them):\n"
    "    sounds  DIR/sounds/*.wav (16-bit PCM, 44.1 kHz) and DIR/sounds/manifest.json\n"
    "  The output is the same, byte for byte, on every run.\n"
    "  Exit codes: 0 written, 1 a file or folder could not be written, 2 bad arguments.\n";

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

int RunAssets(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
  }
  if (args.empty() || args[0] != "generate") {
    return ToolUsageError(args.empty() ? "assets needs a subcommand: generate"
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

ToolCommand assets{"assets", "assets generate --out DIR [--only sounds]  synthesise the generated resources",
                   RunAssets};
}  // namespace
