// sixtyfeet-tool stages: proves the structure mini-game's stages clearable and checks that they
// stand still.
//   stages solve --game AngryBowl [--stage N] [--jobs N] [--trials N] [--out FILE]
//   stages still --game AngryBowl [--stage N] [--seconds S]
//   stages settle --game AngryBowl --out DIR   (rewrites the files with the poses they settle in)
//   stages solve --game SplitsChallenge [--stage N] [--leaves 3-10,7-10] [--jobs N] [--trials N] [--out FILE]
//   stages straight --game AngryBowl [--stage N] [--trials N]   (straight balls from the stance a game starts at)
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
#include "control/bowl_camera_scene_values.h"
#include "engine/log.h"
#include "minigames/stage_file.h"
#include "minigames/stage_rig.h"
#include "minigames/stage_solver.h"
#include "minigames/splits_solver.h"
#include "tool_command.h"

namespace {

constexpr const char* Usage =
    "stages solve|still|settle --game AngryBowl [--stage N] [--jobs N] [--trials N] [--out FILE] [--seconds S]\n"
    "       stages straight --game AngryBowl [--stage N] [--trials N]\n"
    "       stages solve --game SplitsChallenge [--stage N | --leaves 3-10,7-10,...] [--jobs N] [--trials N] [--out FILE]";

struct StagesOptions {
  std::string Action;
  std::optional<int> Stage;  // 1-based
  int Jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  int Trials = 24;
  float Seconds = 10;
  std::optional<int> TrialsGiven;
  std::string Out;
  std::string Game;
  std::string Leaves;  // SplitsChallenge: leaves to solve instead of the game's stages
};

std::optional<StagesOptions> Parse(const std::vector<std::string>& args, std::string& error) {
  StagesOptions o;
  if (args.empty() || (args[0] != "solve" && args[0] != "still" && args[0] != "settle" && args[0] != "straight")) {
    error = "stages needs solve, still, settle or straight";
    return std::nullopt;
  }
  o.Action = args[0];
  bool hasGame = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) {
      error = name == "--game" || name == "--stage" || name == "--jobs" || name == "--trials" || name == "--out" ||
                      name == "--seconds" || name == "--leaves"
                  ? name + " needs a value"
                  : "unknown argument to stages: " + name;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (name == "--game") {
      if (value != "AngryBowl" && value != "SplitsChallenge") {
        error = "stages knows --game AngryBowl and --game SplitsChallenge";
        return std::nullopt;
      }
      o.Game = value;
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
      if (name == "--trials") o.TrialsGiven = static_cast<int>(*n);
    } else if (name == "--seconds") {
      std::optional<float> s = ParseFloat(value);
      if (!s || *s <= 0 || *s > 600) {
        error = "--seconds needs a number from 0 to 600: " + value;
        return std::nullopt;
      }
      o.Seconds = *s;
    } else if (name == "--out") {
      o.Out = value;
    } else if (name == "--leaves") {
      o.Leaves = value;
    } else {
      error = "unknown argument to stages: " + name;
      return std::nullopt;
    }
  }
  if (!hasGame) {
    error = "stages " + o.Action + " needs --game AngryBowl or --game SplitsChallenge";
    return std::nullopt;
  }
  const bool isSplits = o.Game == "SplitsChallenge";
  if (isSplits && o.Action != "solve") {
    error = "stages " + o.Action + " is for AngryBowl only (a leave stands on its spots)";
    return std::nullopt;
  }
  if (!isSplits && !o.Leaves.empty()) {
    error = "--leaves is for SplitsChallenge";
    return std::nullopt;
  }
  o.Trials = o.TrialsGiven.value_or(isSplits ? 200 : o.Action == "straight" ? 10 : 24);
  if (o.Out.empty()) o.Out = isSplits ? "splits_solutions.json" : "angrybowl_solutions.json";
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
  // The game checks every stage file against the content manifest: a settled stage copied into
  // assets/ without a new manifest would be refused as damaged.
  std::fprintf(stderr, "%zu stages settled into %s; once they are in assets/, run sixtyfeet-tool assets manifest\n",
               which.size(), o.Out.c_str());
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

// What a new player does first: straight balls (no aim, no spin) from the stance the game starts
// at, each trial at its own speed across what people swing (6 to 10.5 m/s), on a freshly built
// stage, up to three balls against what the earlier ones left.
int RunStraight(const StagesOptions& o, const AngryBowl::GameData& game, const std::vector<int>& which) {
  constexpr int BallsPerTrial = 3;
  constexpr float SlowestSpeed = 6.0f, FastestSpeed = 10.5f;
  const int trials = std::max(1, o.Trials);
  std::printf("| stage | name | speed (m/s) | balls to clear (of %d) |\n|---|---|---|---|\n", BallsPerTrial);
  int failures = 0;
  for (int index : which) {
    const AngryBowl::StageData& stage = game.Stages[static_cast<std::size_t>(index)];
    std::vector<int> ballsNeeded(static_cast<std::size_t>(trials), 0);
    WorkerPool(o.Jobs).ParallelFor(trials, [&](int t) {
      AutoplayShot shot;
      shot.Speed = trials == 1 ? 8.5f : SlowestSpeed + (FastestSpeed - SlowestSpeed) * static_cast<float>(t) / (trials - 1);
      shot.StanceX = BowlCameraSceneValues::BallBowlPosition.x;
      AngryBowl::StageRig rig(stage);
      for (int ball = 1; ball <= BallsPerTrial; ++ball) {
        if (rig.PlayBall(shot)) {
          ballsNeeded[static_cast<std::size_t>(t)] = ball;
          return;
        }
      }
    });
    int inOne = 0, inBudget = 0;
    for (int t = 0; t < trials; ++t) {
      const float speed =
          trials == 1 ? 8.5f : SlowestSpeed + (FastestSpeed - SlowestSpeed) * static_cast<float>(t) / (trials - 1);
      const int n = ballsNeeded[static_cast<std::size_t>(t)];
      std::printf("| %d | %s | %.1f | %s |\n", index + 1, stage.Name.c_str(), speed,
                  n > 0 ? std::to_string(n).c_str() : "not cleared");
      if (n == 1) ++inOne;
      if (n > 0) ++inBudget;
    }
    std::printf("stage %d (%s): %d of %d straight balls clear it at once, %d of %d within %d balls\n", index + 1,
                stage.Name.c_str(), inOne, trials, inBudget, trials, BallsPerTrial);
    if (inBudget < trials) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

// "3-10,7-10" as leaves.
std::optional<std::vector<SplitsChallenge::LeaveData>> ParseLeaves(const std::string& text, std::string& error) {
  std::string json = "{\"stages\": [";
  std::size_t start = 0;
  bool first = true;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string leave = text.substr(start, comma - start);
    std::string pins;
    for (char& ch : leave) {
      if (ch == '-') ch = ',';
      else if (ch < '0' || ch > '9') {
        error = "--leaves takes pin numbers joined by - and leaves by , (3-10,7-10): " + text;
        return std::nullopt;
      }
    }
    json += std::string(first ? "" : ",") + "{\"pins\": [" + leave + "]}";
    first = false;
    start = comma + 1;
  }
  json += "]}";
  std::optional<SplitsChallenge::GameData> game = SplitsChallenge::ParseGameData(json, error);
  if (!game || game->Stages.empty()) {
    if (error.empty()) error = "--leaves names no leave: " + text;
    return std::nullopt;
  }
  return game->Stages;
}

int RunSplitsSolve(const StagesOptions& o) {
  std::vector<SplitsChallenge::LeaveData> leaves;
  if (!o.Leaves.empty()) {
    std::string error;
    auto parsed = ParseLeaves(o.Leaves, error);
    if (!parsed) return ToolUsageError(error);
    leaves = *parsed;
  } else {
    std::string error;
    std::optional<SplitsChallenge::GameData> game = SplitsChallenge::LoadGameData("stages/splits/game.json", error);
    if (!game) {
      std::fprintf(stderr, "sixtyfeet-tool: the SplitsChallenge stages cannot be loaded: %s\n", error.c_str());
      return 1;
    }
    leaves = game->Stages;
    if (o.Stage) {
      if (*o.Stage > static_cast<int>(leaves.size())) {
        return ToolUsageError("--stage must be 1 to " + std::to_string(leaves.size()));
      }
      leaves = {leaves[static_cast<std::size_t>(*o.Stage - 1)]};
    }
  }
  engine::SetLogToStderr(false);  // the progress owns standard error
  std::vector<SplitsChallenge::LeaveSolution> solutions(leaves.size());
  ProgressMeter progress("leaves", static_cast<int>(leaves.size()));
  WorkerPool(o.Jobs).ParallelFor(static_cast<int>(leaves.size()), [&](int k) {
    SplitsChallenge::LeaveSolverOptions options;
    options.Trials = o.Trials;
    options.Seed = NameSeed(leaves[static_cast<std::size_t>(k)].Name);
    solutions[static_cast<std::size_t>(k)] = SplitsChallenge::SolveLeave(leaves[static_cast<std::size_t>(k)], options);
    progress.Advance();
  });
  progress.Finish();
  std::printf("| stage | leave | converting clean lines | WorldClass | Professional | Amateur | release (stance, aim, spin, speed) |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (std::size_t k = 0; k < leaves.size(); ++k) {
    const auto& s = solutions[k];
    std::printf("| %zu | %s | %d of %d | %.1f %% | %.1f %% | %.1f %% | %.3f m, %.3f°, %.0f°, %.1f m/s |\n", k + 1,
                s.Name.c_str(), s.ConvertingLines, s.CandidateCount, 100 * s.WorldClass, 100 * s.Professional,
                100 * s.Amateur, s.Shot.StanceX, s.Shot.AimDegrees, s.Shot.SpinDegrees, s.Shot.Speed);
  }
  std::ofstream out(o.Out, std::ios::binary);
  out << SplitsChallenge::LeaveSolutionsToJson(solutions) << "\n";
  if (!out) {
    std::fprintf(stderr, "sixtyfeet-tool: the solutions could not be written to %s\n", o.Out.c_str());
    return 1;
  }
  std::fprintf(stderr, "solutions written to %s\n", o.Out.c_str());
  return 0;
}

int RunStages(const std::vector<std::string>& args) {
  std::string error;
  std::optional<StagesOptions> o = Parse(args, error);
  if (!o) return ToolUsageError(error);
  if (o->Game == "SplitsChallenge") return RunSplitsSolve(*o);
  std::optional<AngryBowl::GameData> game = AngryBowl::LoadGameData("stages/angrybowl", error);
  if (!game) {
    std::fprintf(stderr, "sixtyfeet-tool: the AngryBowl stages cannot be loaded: %s\n", error.c_str());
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
  if (o->Action == "straight") return RunStraight(*o, *game, which);
  return o->Action == "solve" ? RunSolve(*o, *game, which) : RunStill(*o, *game, which);
}

ToolCommand stagesCommand{"stages", Usage, RunStages};

}  // namespace
