// The table generator's checkpoint for one oil pattern: every rack found so far, one line each,
// appended and flushed as it is found, so an interrupted run resumes where it stopped. The first
// line names the pattern and the search settings; a checkpoint made with others is not used.
#pragma once
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "ai/ai_shot_search.h"
#include "aitables/robust_refinement.h"

class GenerationCheckpoint {
public:
  GenerationCheckpoint(std::filesystem::path path, std::string patternName, const AISearchSettings& settings,
                       const RobustRefinementSettings& refinement);
  ~GenerationCheckpoint();
  GenerationCheckpoint(const GenerationCheckpoint&) = delete;
  GenerationCheckpoint& operator=(const GenerationCheckpoint&) = delete;

  const std::filesystem::path& Path() const { return path; }

  // The racks of an earlier run with the same pattern and settings; logs and ignores a file that
  // is not one (a damaged last line, from a run stopped while writing, is dropped).
  std::map<int, AIFoundRelease> Load() const;
  // Writes the header and the racks kept from Load, then appends from there; false on failure.
  bool Start(const std::map<int, AIFoundRelease>& kept);
  // Appends one rack and flushes; safe from any thread. False when the write failed.
  bool Append(const AIFoundRelease& found);
  // Deletes the file once the table is written.
  void Remove();

  std::string Header() const;

private:
  std::filesystem::path path;
  std::string patternName;
  AISearchSettings settings;
  RobustRefinementSettings refinement;
  std::FILE* file = nullptr;
  std::mutex mutex;
};

// One rack as a checkpoint line, and back (false when the line is not one).
std::string FormatCheckpointLine(const AIFoundRelease& found);
bool ParseCheckpointLine(const std::string& line, AIFoundRelease& found);
