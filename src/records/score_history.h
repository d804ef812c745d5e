// The player's latest ten-pin game scores, oldest first, kept in "ScoreHistory.json" so the
// statistics page can draw how the player's games go. Every finished ten-pin game the player
// bowled adds its total; the file holds the latest MaxScores.
#pragma once
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "records/record_file.h"

class ScoreHistory {
public:
  static constexpr const char* FileName = "ScoreHistory.json";
  static constexpr std::size_t MaxScores = 200;
  static constexpr std::size_t MaxFileBytes = 64 * 1024;
  static constexpr int FormatVersion = 1;
  static constexpr int PerfectScore = 300;

  // An empty history bound to folder (the data folder by default); Load reads its file.
  explicit ScoreHistory(std::filesystem::path folder);

  // Reads the file. An absent file is an empty history; a damaged one is logged, every score
  // that could be read is kept, and the file is copied aside (NAME.damaged) before the next save.
  LoadOutcome Load();
  [[nodiscard]] bool Save();

  // Adds a finished game's total as the latest, dropping the oldest past MaxScores. A total
  // outside 0..300 is no ten-pin score and is ignored.
  void Add(int total);
  const std::vector<int>& Scores() const { return scores; }

  std::string Encode() const;
  // False when the bytes were not a sound history; the scores that could be read are kept.
  bool Decode(std::span<const std::uint8_t> bytes);

  std::filesystem::path Path() const { return folder / FileName; }

private:
  std::filesystem::path folder;
  std::vector<int> scores;
  RecordFileState fileState;
};
