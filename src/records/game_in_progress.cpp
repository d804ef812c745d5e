#include "records/game_in_progress.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "records/record_file.h"

namespace {

using Json = nlohmann::json;

constexpr std::array<std::pair<GameType, const char*>, 2> Types{{{GameType::TenPin, "TenPin"},
                                                                 {GameType::HundredPin, "HundredPin"}}};
constexpr std::array<std::pair<GameMode, const char*>, 2> Modes{{{GameMode::SinglePlayer, "SinglePlayer"},
                                                                 {GameMode::VersusAI, "VersusAI"}}};
constexpr std::array<std::pair<AIDifficulty, const char*>, 3> Difficulties{
    {{AIDifficulty::Amateur, "Amateur"}, {AIDifficulty::Professional, "Professional"},
     {AIDifficulty::WorldClass, "WorldClass"}}};

template <typename Enum, std::size_t N>
const char* NameOf(const std::array<std::pair<Enum, const char*>, N>& names, Enum value) {
  for (const auto& [v, name] : names) {
    if (v == value) return name;
  }
  return "";
}

// Reads the named value of key into out; false when it is absent or unknown.
template <typename Enum, std::size_t N>
bool ReadName(const std::array<std::pair<Enum, const char*>, N>& names, const Json& object, const char* key, Enum& out) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  for (const auto& [v, name] : names) {
    if (*it == name) {
      out = v;
      return true;
    }
  }
  return false;
}

std::optional<int> IntIn(const Json& object, const char* key, int low, int high) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<std::int64_t>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

bool GameInProgress::IsContinued(GameType type, GameMode mode) {
  if (type == GameType::TenPin) return mode == GameMode::SinglePlayer || mode == GameMode::VersusAI;
  return type == GameType::HundredPin && mode == GameMode::SinglePlayer;
}

std::string GameInProgress::Encode() const {
  Json json = {
      {"version", FormatVersion},
      {"type", NameOf(Types, Type)},
      {"mode", NameOf(Modes, Mode)},
      {"difficulty", NameOf(Difficulties, Difficulty)},
      {"oil_pattern", OilPatternIndex},
      {"start_player", StartPlayerIndex},
      {"balls", Balls},
      {"opponent_balls", OpponentBallMaterials},
      {"random", RandomState},
      {"spotting", SpottingState},
      {"frame", FrameNumber},
      {"score", Score},
  };
  return json.dump() + "\n";
}

std::optional<GameInProgress> GameInProgress::Decode(std::span<const std::uint8_t> bytes, const std::string& where) {
  const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  auto fault = [&](const std::string& what) -> std::optional<GameInProgress> {
    engine::LogError("The game in progress in " + where + " " + what + "; it cannot be continued.");
    return std::nullopt;
  };
  if (json.is_discarded() || !json.is_object()) return fault("is not readable");
  if (IntIn(json, "version", FormatVersion, FormatVersion) != FormatVersion) return fault("has an unknown version");
  GameInProgress game;
  if (!ReadName(Types, json, "type", game.Type) || !ReadName(Modes, json, "mode", game.Mode) ||
      !ReadName(Difficulties, json, "difficulty", game.Difficulty) || !IsContinued(game.Type, game.Mode)) {
    return fault("names no game that is continued");
  }
  const auto oil = IntIn(json, "oil_pattern", 0, 1000);
  const auto start = IntIn(json, "start_player", 0, game.Mode == GameMode::VersusAI ? 1 : 0);
  const auto frame = IntIn(json, "frame", 1, 10);
  const int pinCount = game.Type == GameType::HundredPin ? 100 : 10;
  const auto score = IntIn(json, "score", 0, 30 * pinCount);
  if (!oil || !start || !frame || !score) return fault("holds a value out of range");
  game.OilPatternIndex = *oil;
  game.StartPlayerIndex = *start;
  game.FrameNumber = *frame;
  game.Score = *score;

  const auto balls = json.find("balls");
  if (balls == json.end() || !balls->is_array() || balls->size() > MaxBalls) return fault("holds no list of balls");
  for (const Json& ball : *balls) {
    if (!ball.is_array() || ball.size() > static_cast<std::size_t>(pinCount)) return fault("holds a damaged ball");
    std::vector<int> pins;
    for (const Json& pin : ball) {
      if (!pin.is_number_integer() || pin < 0 || pin >= pinCount) return fault("names a pin that is not on the deck");
      pins.push_back(pin.get<int>());
    }
    std::vector<int> sorted = pins;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return fault("fells one pin twice");
    game.Balls.push_back(std::move(pins));
  }
  const auto opponents = json.find("opponent_balls");
  if (opponents == json.end() || !opponents->is_array() || opponents->size() != 2) return fault("holds no opponent's balls");
  for (std::size_t i = 0; i < 2; ++i) {
    if (!(*opponents)[i].is_string() || (*opponents)[i].get<std::string>().size() > 64) return fault("holds a damaged ball look");
    game.OpponentBallMaterials[i] = (*opponents)[i].get<std::string>();
  }
  for (const auto& [key, state] : {std::pair{"random", &game.RandomState}, std::pair{"spotting", &game.SpottingState}}) {
    const auto words = json.find(key);
    if (words == json.end() || !words->is_array() || words->size() != 4) return fault("holds no random stream");
    for (std::size_t i = 0; i < 4; ++i) {
      const Json& word = (*words)[i];
      if (!word.is_number_unsigned() || word.get<std::uint64_t>() > 0xFFFFFFFFu) return fault("holds a damaged random stream");
      (*state)[i] = static_cast<std::uint32_t>(word.get<std::uint64_t>());
    }
    if (((*state)[0] | (*state)[1] | (*state)[2] | (*state)[3]) == 0) return fault("holds a random stream that cannot run");
  }
  return game;
}

std::optional<GameInProgress> GameInProgress::Load(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / FileName;
  const RecordFile file = ReadRecordFile(path, MaxFileBytes);
  if (file.State == RecordFile::Status::Absent) return std::nullopt;
  std::optional<GameInProgress> game;
  if (file.State == RecordFile::Status::Read) game = Decode(file.Bytes, path.string());
  if (game) return game;
  if (file.State == RecordFile::Status::Unreadable) LogLoadFailed(path);
  // Out of the way, so the menu offers nothing and the next save starts afresh; kept for a look.
  std::error_code error;
  std::filesystem::rename(path, DamagedCopyPath(path), error);
  if (error) {
    engine::LogError("The damaged " + path.string() + " could not be moved aside: " + error.message() + ".");
  } else {
    engine::LogInfo("The damaged " + path.string() + " is kept as " + DamagedCopyPath(path).string() + ".");
  }
  return std::nullopt;
}

bool GameInProgress::Save(const std::filesystem::path& folder) const {
  const std::string text = Encode();
  RecordFileState state;
  return SaveRecordFile(folder / FileName, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, state);
}

void GameInProgress::Remove(const std::filesystem::path& folder) {
  if (!IsRecordSavingEnabled()) return;  // the folder belongs to another copy of the game
  std::error_code error;
  std::filesystem::remove(folder / FileName, error);
  if (error) engine::LogError("The finished game's " + (folder / FileName).string() + " could not be removed: " + error.message() + ".");
}
