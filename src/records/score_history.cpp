#include "records/score_history.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"

ScoreHistory::ScoreHistory(std::filesystem::path folder) : folder(std::move(folder)) {}

LoadOutcome ScoreHistory::Load() {
  scores.clear();
  return LoadRecordFile(
      Path(), MaxFileBytes, [this](std::span<const std::uint8_t> bytes) { return Decode(bytes); }, fileState);
}

bool ScoreHistory::Save() {
  const std::string text = Encode();
  return SaveRecordFile(Path(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, fileState);
}

void ScoreHistory::Add(int total) {
  if (total < 0 || total > PerfectScore) {
    engine::LogError("A ten-pin total of " + std::to_string(total) + " is no score; the score history skips it.");
    return;
  }
  scores.push_back(total);
  if (scores.size() > MaxScores) scores.erase(scores.begin(), scores.end() - MaxScores);
}

std::string ScoreHistory::Encode() const {
  const nlohmann::json json = {{"version", FormatVersion}, {"ten_pin_scores", scores}};
  return json.dump() + "\n";
}

bool ScoreHistory::Decode(std::span<const std::uint8_t> bytes) {
  scores.clear();
  const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  const std::string where = Path().string();
  if (json.is_discarded() || !json.is_object()) {
    engine::LogError("The score history in " + where + " is not readable; it starts again empty.");
    return false;
  }
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer() || *version != FormatVersion) {
    engine::LogError("The score history in " + where + " has an unknown version; it starts again empty.");
    return false;
  }
  const auto list = json.find("ten_pin_scores");
  if (list == json.end() || !list->is_array()) {
    engine::LogError("The score history in " + where + " holds no score list; it starts again empty.");
    return false;
  }
  bool sound = true;
  for (const auto& value : *list) {
    if (value.is_number_integer() && value >= 0 && value <= PerfectScore) {
      scores.push_back(value.get<int>());
    } else {
      sound = false;
    }
  }
  if (!sound) engine::LogError("The score history in " + where + " held values that are no scores; they are left out.");
  if (scores.size() > MaxScores) scores.erase(scores.begin(), scores.end() - MaxScores);
  return sound;
}
