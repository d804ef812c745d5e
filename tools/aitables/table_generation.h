// Generates the computer's shot table for one oil pattern: the strike release, then every leave
// by the number of pins standing (so a leave can start from the releases of the leaves with one
// pin fewer), in parallel, with a checkpoint to resume from.
#pragma once
#include <filesystem>
#include <string>

#include "ai/ai_shot_search.h"
#include "aitables/robust_refinement.h"
#include "aitables/worker_pool.h"

struct TableGenerationOptions {
  int OilPatternIndex = 0;
  std::filesystem::path OutFolder = "assets/ai";
  std::filesystem::path CheckpointFolder = ".aitables-checkpoint";
  bool Fresh = false;  // ignore a checkpoint
  // Search the strike release again and put it into the table already in OutFolder, keeping
  // its leaves (for when the lane's pin carry has changed).
  bool StrikeOnly = false;
  AISearchSettings Settings;
  RobustRefinementSettings Refinement;
};

struct TableGenerationSummary {
  bool Written = false;
  std::filesystem::path TablePath;
  int Keys = 0;
  int Resumed = 0;  // racks taken from the checkpoint
  long ShotsSimulated = 0;
  double WallSeconds = 0;
  float StrikeRate = 0;       // the strike release over its trials
  float MeanSpareClearRate = 0;  // over the 1022 leaves, each leave counted once
  int LeavesAlwaysCleared = 0;
  int LeavesRefined = 0;  // leaves given the second, robust stage
};

TableGenerationSummary GenerateTable(const TableGenerationOptions& options, const WorkerPool& pool);
