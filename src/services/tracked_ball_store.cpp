#include "services/tracked_ball_store.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"
#include "services/services_config.h"

namespace services {
namespace {

using Json = nlohmann::ordered_json;

// Every figure a tracking system shows fits these bounds; anything else is a damaged file.
constexpr double MaxFigure = 1000;

float Figure(const Json& ball, const char* key) {
  const Json& value = ball.at(key);
  if (!value.is_number()) throw std::invalid_argument(std::string(key) + " is not a number");
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > MaxFigure) {
    throw std::invalid_argument(std::string(key) + " is out of range");
  }
  return static_cast<float>(number);
}

bool Flag(const Json& ball, const char* key) {
  const Json& value = ball.at(key);
  if (!value.is_boolean()) throw std::invalid_argument(std::string(key) + " is not true or false");
  return value.get<bool>();
}

TrackedBall DecodeBall(const Json& json) {
  if (!json.is_object()) throw std::invalid_argument("a ball is not an object");
  TrackedBall ball;
  const Json& pins = json.at("pins");
  if (!pins.is_number_integer() || (pins.get<int>() != 10 && pins.get<int>() != 100)) {
    throw std::invalid_argument("pins is neither 10 nor 100");
  }
  ball.PinCount = pins.get<int>();
  ball.FullRack = Flag(json, "full_rack");
  ball.Strike = Flag(json, "strike");
  ball.HitPins = Flag(json, "hit_pins");
  ball.LeftHanded = Flag(json, "left_handed");
  ball.SpeedRelease = Figure(json, "speed_release");
  ball.SpeedAtPins = Figure(json, "speed_at_pins");
  ball.BoardAtArrows = Figure(json, "board_at_arrows");
  ball.BreakpointFeet = Figure(json, "breakpoint_ft");
  ball.BreakpointBoard = Figure(json, "breakpoint_board");
  ball.EntryAngle = Figure(json, "entry_angle");
  ball.BoardAtPins = Figure(json, "board_at_pins");
  return ball;
}

Json EncodeBall(const TrackedBall& ball) {
  return {{"pins", ball.PinCount},
          {"full_rack", ball.FullRack},
          {"strike", ball.Strike},
          {"hit_pins", ball.HitPins},
          {"left_handed", ball.LeftHanded},
          {"speed_release", ball.SpeedRelease},
          {"speed_at_pins", ball.SpeedAtPins},
          {"board_at_arrows", ball.BoardAtArrows},
          {"breakpoint_ft", ball.BreakpointFeet},
          {"breakpoint_board", ball.BreakpointBoard},
          {"entry_angle", ball.EntryAngle},
          {"board_at_pins", ball.BoardAtPins}};
}

void AddTo(TrackedBallAverage& average, const TrackedBall& ball) {
  // Running means, so the sums never grow with the count.
  ++average.Count;
  const float n = static_cast<float>(average.Count);
  average.EntryAngle += (ball.EntryAngle - average.EntryAngle) / n;
  average.BoardAtPins += (ball.BoardAtPins - average.BoardAtPins) / n;
  average.SpeedRelease += (ball.SpeedRelease - average.SpeedRelease) / n;
}

}  // namespace

TrackedBallSummary SummarizeTrackedBalls(const std::vector<TrackedBall>& balls, int pinCount) {
  TrackedBallSummary summary;
  for (const TrackedBall& ball : balls) {
    if (ball.PinCount != pinCount || !ball.FullRack || !ball.HitPins) continue;
    AddTo(ball.Strike ? summary.Strikes : summary.NonStrikes, ball);
  }
  return summary;
}

void TrackedBallStore::Load() {
  players.clear();
  isCopyAsideDue = false;
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) return;
  const auto bytes = engine::Storage::ReadFile(path, MaxFileBytes);
  std::string fault;
  if (!bytes) {
    fault = "it cannot be read or is larger than " + std::to_string(MaxFileBytes) + " bytes";
  } else {
    const Json json = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    try {
      if (json.is_discarded() || !json.is_object()) throw std::invalid_argument("it is not a JSON object");
      const Json& version = json.at("version");
      if (!version.is_number_integer() || version.get<int>() != FormatVersion) {
        throw std::invalid_argument("its version is not " + std::to_string(FormatVersion));
      }
      const Json& list = json.at("players");
      if (!list.is_object()) throw std::invalid_argument("players is not an object");
      for (const auto& [name, balls] : list.items()) {
        if (!IsValidPlayerName(name)) throw std::invalid_argument("a profile name is not valid");
        if (!balls.is_array()) throw std::invalid_argument("a profile's balls are not a list");
        std::deque<TrackedBall>& kept = players[name];
        for (const Json& ball : balls) {
          kept.push_back(DecodeBall(ball));
          if (kept.size() > MaxBallsPerPlayer) kept.pop_front();
        }
      }
    } catch (const std::exception& e) {  // nlohmann's out_of_range for a missing key, or ours
      fault = e.what();
    }
  }
  if (fault.empty()) return;
  players.clear();
  isCopyAsideDue = true;
  engine::LogError("The tracked balls in " + path.string() + " are damaged (" + fault +
                   "); the statistics start afresh and the file is kept as " + DamagedCopyPath(path).string() +
                   " before it is next written.");
}

void TrackedBallStore::Add(const std::string& player, const TrackedBall& ball) {
  std::deque<TrackedBall>& kept = players[player];
  kept.push_back(ball);
  while (kept.size() > MaxBallsPerPlayer) kept.pop_front();
}

std::vector<TrackedBall> TrackedBallStore::Balls(const std::string& player) const {
  auto found = players.find(player);
  if (found == players.end()) return {};
  return {found->second.begin(), found->second.end()};
}

std::string TrackedBallStore::Encode() const {
  Json list = Json::object();
  for (const auto& [name, balls] : players) {
    Json encoded = Json::array();
    for (const TrackedBall& ball : balls) encoded.push_back(EncodeBall(ball));
    list[name] = std::move(encoded);
  }
  const Json json = {{"version", FormatVersion}, {"players", std::move(list)}};
  return json.dump() + "\n";
}

bool TrackedBallStore::Write(const std::filesystem::path& path, const std::string& bytes, bool copyAsideFirst,
                             std::string& error) {
  if (copyAsideFirst) {
    std::error_code failure;
    const std::filesystem::path copy = DamagedCopyPath(path);
    std::filesystem::path temporary = copy;
    temporary += ".tmp";
    std::filesystem::copy_file(path, temporary, std::filesystem::copy_options::overwrite_existing, failure);
    if (!failure) std::filesystem::rename(temporary, copy, failure);
    if (failure) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      error = "the damaged file could not be copied to " + copy.string() + " first (" + failure.message() + ")";
      return false;
    }
    engine::LogInfo("The damaged " + path.string() + " is kept as " + copy.string() + ".");
  }
  if (!engine::Storage::WriteFileAtomically(
          path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})) {
    error = "the file could not be written";
    return false;
  }
  return true;
}

std::filesystem::path TrackedBallStore::DamagedCopyPath(const std::filesystem::path& path) {
  std::filesystem::path copy = path;
  copy += ".damaged";
  return copy;
}

}  // namespace services
