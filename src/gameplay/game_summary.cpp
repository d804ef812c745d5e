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
                            const std::vector<TrackedShot>* shots) {
  nlohmann::ordered_json summary = {{"mode", GameModeName(mode)}};
  if (!oilPatternName.empty()) summary["oil_pattern"] = oilPatternName;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PlayersManager::Player& player : players.Players()) {
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    for (const PlayersManager::Frame& frame : player.Frames()) frames.push_back(Scoreboard::ShotMarks(frame));
    list.push_back({{"type", PlayerTypeName(player.Type())}, {"total", player.GetFramesTotalScore()}, {"frames", frames}});
  }
  summary["players"] = list;
  if (shots != nullptr) {
    nlohmann::ordered_json tracked = nlohmann::ordered_json::array();
    for (const TrackedShot& shot : *shots) tracked.push_back(TrackedShotJson(shot));
    summary["shots"] = tracked;
  }
  return summary.dump();
}
