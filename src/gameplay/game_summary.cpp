#include "gameplay/game_summary.h"

#include <nlohmann/json.hpp>

#include "scoring/scoreboard.h"

const char* GameModeName(GameMode mode) {
  switch (mode) {
    case GameMode::SinglePlayer: return "SinglePlayer";
    case GameMode::VersusAI: return "VersusAI";
    case GameMode::AIVersusAI: return "AIVersusAI";
    case GameMode::OnlineVersus: return "OnlineVersus";
    case GameMode::DailyTournament: return "DailyTournament";
    case GameMode::DailySeries: return "DailySeries";
  }
  return "SinglePlayer";
}

const char* PlayerTypeName(PlayerType type) {
  switch (type) {
    case PlayerType::Human: return "Human";
    case PlayerType::AI: return "AI";
    case PlayerType::Remote: return "Remote";
  }
  return "Human";
}

std::string GameSummaryJson(GameMode mode, const std::string& oilPatternName, const PlayersManager& players,
                            const std::string& onlineJson, const std::vector<TrackedShot>* shots) {
  nlohmann::ordered_json summary = {{"mode", GameModeName(mode)}};
  if (!oilPatternName.empty()) summary["oil_pattern"] = oilPatternName;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PlayersManager::Player& player : players.Players()) {
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    for (const PlayersManager::Frame& frame : player.Frames()) frames.push_back(Scoreboard::ShotMarks(frame));
    list.push_back({{"type", PlayerTypeName(player.Type())}, {"total", player.GetFramesTotalScore()}, {"frames", frames}});
  }
  summary["players"] = list;
  if (!onlineJson.empty()) summary["online"] = nlohmann::ordered_json::parse(onlineJson, nullptr, false);
  if (shots != nullptr) {
    nlohmann::ordered_json tracked = nlohmann::ordered_json::array();
    for (const TrackedShot& shot : *shots) tracked.push_back(TrackedShotJson(shot));
    summary["shots"] = tracked;
  }
  return summary.dump();
}

GameStats CountGameStats(const std::vector<PlayersManager::Shot>& shots) {
  GameStats stats;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const PlayersManager::Shot& shot = shots[i];
    if (shot.IsStrikeOrSpare) ++(shot.Type == ShotType::StrikeShot ? stats.Strikes : stats.Spares);
    if (shot.Type == ShotType::StrikeShot && shot.IsSplit) {
      ++stats.Splits;
      const bool next = i + 1 < shots.size() && shots[i + 1].Type == ShotType::SpareShot;
      if (next && shots[i + 1].IsStrikeOrSpare) ++stats.SplitsConverted;
    }
  }
  return stats;
}

GameStats CountGameStats(const PlayersManager::Player& player) {
  std::vector<PlayersManager::Shot> shots;
  for (const PlayersManager::Frame& frame : player.Frames()) {
    for (const auto& shot : frame.Shots()) {
      if (shot) shots.push_back(*shot);
    }
  }
  return CountGameStats(shots);
}

std::string GameStatsText(const GameStats& s) {
  auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return count(s.Strikes, "strike", "strikes") + "  \xC2\xB7  " + count(s.Spares, "spare", "spares") + "  \xC2\xB7  " +
         std::to_string(s.SplitsConverted) + " of " + count(s.Splits, "split", "splits") + " converted";
}
