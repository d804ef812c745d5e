// A ten-pin or hundred-pin game the player has not finished, saved between every two balls in
// "GameInProgress.json" so that a window closed or an app ended in the background can carry on
// where it stopped: the session it was started with, every ball bowled so far (the pins each one
// felled, in bowling order, from which the frames, the standing pins and the turn follow), the
// opponent's balls and the shared random stream as it stood before the next ball.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/random.h"
#include "rules/game_types.h"

struct GameInProgress {
  static constexpr const char* FileName = "GameInProgress.json";
  static constexpr int FormatVersion = 1;
  static constexpr std::size_t MaxFileBytes = 256 * 1024;
  static constexpr std::size_t MaxBalls = 2 * 21;  // two players of ten frames, three balls in the tenth

  GameType Type = GameType::TenPin;
  GameMode Mode = GameMode::SinglePlayer;
  AIDifficulty Difficulty = AIDifficulty::WorldClass;
  int OilPatternIndex = 0;
  int StartPlayerIndex = 0;
  // The pin indices each ball felled, in the order bowled by all players.
  std::vector<std::vector<int>> Balls;
  std::array<std::string, 2> OpponentBallMaterials;
  engine::Random::State RandomState{1, 0, 0, 0};
  engine::Random::State SpottingState{1, 0, 0, 0};  // the pinsetter's own stream
  // What the menu's offer shows: the frame the player bowls next (from 1) and the score so far.
  int FrameNumber = 1;
  int Score = 0;

  // Only games alone or against the computer are carried on: the daily events and online games
  // decide for themselves what an interrupted game means.
  static bool IsContinued(GameType type, GameMode mode);

  std::string Encode() const;
  // Nullopt, with the fault logged, when the bytes are no sound game in progress.
  static std::optional<GameInProgress> Decode(std::span<const std::uint8_t> bytes, const std::string& where);

  // The saved game of the folder, or nullopt: none saved, or a damaged file, which is logged and
  // moved aside as NAME.damaged so the next start offers nothing and the game starts normally.
  static std::optional<GameInProgress> Load(const std::filesystem::path& folder);
  [[nodiscard]] bool Save(const std::filesystem::path& folder) const;
  // A finished, restarted or quit game is not offered again.
  static void Remove(const std::filesystem::path& folder);
};
