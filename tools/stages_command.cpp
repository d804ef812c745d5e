// sixtyfeet-tool stages: proves the structure mini-game's stages clearable and checks that they
// stand still.
//   stages solve --game AngryBowl [--stage N] [--jobs N] [--trials N] [--out FILE]
//   stages still --game AngryBowl [--stage N] [--seconds S]
//   stages settle --game AngryBowl --out DIR   (rewrites the files with the poses they settle in)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "aitables/progress_meter.h"
#include "control/rotation_helpers.h"
#include "aitables/worker_pool.h"
#include "engine/log.h"
#include "minigames/stage_file.h"
#include "minigames/stage_rig.h"
#include "minigames/stage_solver.h"
#include "tool_command.h"

namespace {

constexpr const char* Usage =
    "stages solve|still|settle --game AngryBowl [--stage N] [--jobs N] [--trials N] [--out FILE] [--seconds S]";

struct StagesOptions {
  std::string Action;
  std::optional<int> Stage;  // 1-based
  int Jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  int Trials = 24;
  float Seconds = 10;
  std::string Out = "angrybowl_solutions.json";
};

std::optional<StagesOptions> Parse(const std::vector<std::string>& args, std::string& error) {
  StagesOptions o;
  if (args.empty() || (args[0] != "solve" && args[0] != "still" && args[0] != "settle")) {
    error = "stages needs solve, still or settle";
    return std::nullopt;
  }
  o.Action = args[0];
  bool hasGame = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) {
      error = name == "--game" || name == "--stage" || name == "--jobs" || name == "--trials" || name == "--out" ||
                      name == "--seconds"
                  ? name + " needs a value"
                  : "unknown argument to stages: " + name;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (name == "--game") {
      if (value != "AngryBowl") {
        error = "stages knows only --game AngryBowl";
        return std::nullopt;
      }
      hasGame = true;
    } else if (name == "--stage" || name == "--jobs" || name == "--trials") {
      std::optional<long> n = ParseInt(value);
      const long hi = name == "--jobs" ? 1024 : name == "--trials" ? 10000 : 1000;
      if (!n || *n < (name == "--trials" ? 0 : 1) || *n > hi) {
        error = name + " needs a whole number up to " + std::to_string(hi) + ": " + value;
        return std::nullopt;
      }
      if (name == "--stage") o.Stage = static_cast<int>(*n);
      if (name == "--jobs") o.Jobs = static_cast<int>(*n);
      if (name == "--trials") o.Trials = static_cast<int>(*n);
    } else if (name == "--seconds") {
      std::optional<float> s = ParseFloat(value);
      if (!s || *s <= 0 || *s > 600) {
        error = "--seconds needs a number from 0 to 600: " + value;
        return std::nullopt;
      }
      o.Seconds = *s;
    } else if (name == "--out") {
      o.Out = value;
    } else {
      error = "unknown argument to stages: " + name;
      return std::nullopt;
    }
  }
  if (!hasGame) {
    error = "stages " + o.Action + " needs --game AngryBowl";
    return std::nullopt;
  }
  return o;
}

std::uint32_t NameSeed(const std::string& name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  return h;
}

int RunStill(const StagesOptions& o, const AngryBowl::GameData& game, const std::vector<int>& which) {
  std::vector<float> moved(which.size(), 0);
  WorkerPool(o.Jobs).ParallelFor(static_cast<int>(which.size()), [&](int k) {
    AngryBowl::StageRig rig(game.Stages[static_cast<std::size_t>(which[static_cast<std::size_t>(k)])]);
    const AngryBowl::StageSnapshot start = rig.Snapshot();
    rig.RunSeconds(o.Seconds);
    moved[static_cast<std::size_t>(k)] = rig.MaxDisplacementFrom(start);
  });
  std::printf("| stage | name | largest displacement after %.0f s (mm) |\n|---|---|---|\n", o.Seconds);
  float worst = 0;
  for (std::size_t k = 0; k < which.size(); ++k) {
    const auto& stage = game.Stages[static_cast<std::size_t>(which[k])];
    std::printf("| %d | %s | %.2f |\n", which[k] + 1, stage.Name.c_str(), moved[k] * 1000);
    worst = std::max(worst, moved[k]);
  }
  std::printf("worst: %.2f mm\n", worst * 1000);
  if (which.size() == 1) {
    // One stage: every piece, to find the one that moves.
    AngryBowl::StageRig rig(game.Stages[static_cast<std::size_t>(which[0])]);
    const AngryBowl::StageSnapshot start = rig.Snapshot();
    rig.RunSeconds(o.Seconds);
    const AngryBowl::StageSnapshot end = rig.Snapshot();
    for (std::size_t i = 0; i < start.Pins.size(); ++i) {
      std::printf("pin %zu: %.2f mm\n", i + 1, (end.Pins[i].Position - start.Pins[i].Position).Length() * 1000);
    }
    for (std::size_t i = 0; i < start.Blocks.size(); ++i) {
      std::printf("block %zu: %.2f mm\n", i + 1, (end.Blocks[i].Position - start.Blocks[i].Position).Length() * 1000);
    }
  }
  return 0;
}

// Euler angles of a rotation within ±180 degrees (a small lean reads 0.01, not 359.99).
engine::Vec3 SignedEulerAngles(const engine::Quat& rotation) {
  engine::Vec3 e = EulerAnglesOf(rotation);
  for (float* a : {&e.x, &e.y, &e.z}) {
    if (*a > 180) *a -= 360;
  }
  return e;
}

// Lets every stage come to rest (contacts take up a millimetre or so) and writes the files again
// with the rested positions, so a stage then stands exactly as stored.
int RunSettle(const StagesOptions& o, const AngryBowl::GameData& game, const std::vector<int>& which,
              const std::vector<std::string>& fileNames) {
  for (int index : which) {
    AngryBowl::StageData stage = game.Stages[static_cast<std::size_t>(index)];
    AngryBowl::StageRig rig(stage);
    rig.RunSeconds(3);
    const AngryBowl::StageSnapshot rested = rig.Snapshot();
    for (std::size_t i = 0; i < stage.Pins.size(); ++i) {
      stage.Pins[i].Position = rested.Pins[i].Position;
      stage.Pins[i].RotationDegrees = SignedEulerAngles(rested.Pins[i].Rotation);
    }
    for (std::size_t i = 0; i < stage.Blocks.size(); ++i) {
      if (stage.Blocks[i].IsStatic) continue;
      stage.Blocks[i].Position = rested.Blocks[i].Position;
      stage.Blocks[i].RotationDegrees = SignedEulerAngles(rested.Blocks[i].Rotation);
    }
    const std::string path = o.Out + "/" + fileNames[static_cast<std::size_t>(index)];
    std::ofstream out(path, std::ios::binary);
    out << AngryBowl::StageToJson(stage) << "\n";
    if (!out) {
      std::fprintf(stderr, "sixtyfeet-tool: %s could not be written\n", path.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "%zu stages settled into %s\n", which.size(), o.Out.c_str());
  return 0;
}

int RunSolve(const StagesOptions& o, const AngryBowl::GameData& game, const std::vector<int>& which) {
  engine::SetLogToStderr(false);  // the progress owns standard error
  std::vector<AngryBowl::StageSolution> solutions(which.size());
  ProgressMeter progress("stages", static_cast<int>(which.size()));
  WorkerPool(o.Jobs).ParallelFor(static_cast<int>(which.size()), [&](int k) {
    AngryBowl::SolverOptions options;
    options.MaxBalls = game.MaxBallCount;
    options.VariationTrials = o.Trials;
    // Seeded by the stage's name, so a stage's figures stay the same wherever it stands in the order.
    options.Seed = NameSeed(game.Stages[static_cast<std::size_t>(which[static_cast<std::size_t>(k)])].Name);
    solutions[static_cast<std::size_t>(k)] =
        AngryBowl::SolveStage(game.Stages[static_cast<std::size_t>(which[static_cast<std::size_t>(k)])], options);
    progress.Advance();
  });
  progress.Finish();

  std::printf("| stage | name | blocks | pins | balls needed | same-count share (Professional) | "
              "within-budget share (Professional) | difficulty |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  int failures = 0;
  std::vector<std::string> names;
  for (std::size_t k = 0; k < which.size(); ++k) {
    const auto& stage = game.Stages[static_cast<std::size_t>(which[k])];
    const auto& s = solutions[k];
    names.push_back(stage.Name);
    std::printf("| %d | %s | %zu | %zu | %s | %.2f | %.2f | %.2f |\n", which[k] + 1, stage.Name.c_str(),
                stage.Blocks.size(), stage.Pins.size(),
                s.IsCleared ? std::to_string(s.Balls.size()).c_str() : "not cleared", s.ClearShare,
                s.WithinBudgetShare, s.Difficulty);
    if (!s.IsCleared) ++failures;
  }
  std::ofstream out(o.Out, std::ios::binary);
  out << AngryBowl::SolutionsToJson(solutions, names) << "\n";
  if (!out) {
    std::fprintf(stderr, "sixtyfeet-tool: the solutions could not be written to %s\n", o.Out.c_str());
    return 1;
  }
  std::fprintf(stderr, "solutions written to %s\n", o.Out.c_str());
  return failures == 0 ? 0 : 1;
}

int RunStages(const std::vector<std::string>& args) {
  std::string error;
  std::optional<StagesOptions> o = Parse(args, error);
  if (!o) return ToolUsageError(error);
  std::optional<AngryBowl::GameData> game = AngryBowl::LoadGameData();
  if (!game || game->Stages.empty()) {
    std::fprintf(stderr, "sixtyfeet-tool: the AngryBowl stages could not be loaded\n");
    return 1;
  }
  std::vector<int> which;
  if (o->Stage) {
    if (*o->Stage > static_cast<int>(game->Stages.size())) {
      return ToolUsageError("--stage must be 1 to " + std::to_string(game->Stages.size()));
    }
    which.push_back(*o->Stage - 1);
  } else {
    for (int i = 0; i < static_cast<int>(game->Stages.size()); ++i) which.push_back(i);
  }
  if (o->Action == "settle") return RunSettle(*o, *game, which, game->StageFileNames);
  return o->Action == "solve" ? RunSolve(*o, *game, which) : RunStill(*o, *game, which);
}

ToolCommand stagesCommand{"stages", Usage, RunStages};

}  // namespace
