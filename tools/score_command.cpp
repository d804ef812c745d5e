// sixtyfeet-tool score: the scoreboard of a game given frame by frame as pin counts, scored by
// the game's own players manager and scoreboard texts.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/text_widget.h"
#include "scoring/pin_count_bowling.h"
#include "scoring/pin_rack.h"
#include "scoring/players_manager.h"
#include "scoring/scoreboard.h"
#include "tool_command.h"

namespace {
constexpr const char* Usage =
    "score [--pins 10|100] [--json] FRAME...  score a game given as pin counts per frame, "
    "e.g. score 10 7,3 9,0 (a tenth frame takes up to three balls: 10,8,1)";

struct ScoreOptions {
  int Pins = 10;
  bool IsJson = false;
  std::vector<std::string> Frames;
};

// A whole decimal number of pins, digits only.
std::optional<int> ParseCount(const std::string& text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A headless scoreboard: its texts exist without a window and nothing draws them.
struct HeadlessScoreboard {
  std::vector<std::unique_ptr<engine::TextWidget>> Texts;
  Scoreboard Board;

  HeadlessScoreboard() {
    for (int i = 0; i < Scoreboard::FrameCount * 2; ++i) Texts.push_back(std::make_unique<engine::TextWidget>());
    for (int i = 0; i < Scoreboard::FrameCount; ++i) {
      Board.ShotScoresTexts.push_back(Texts[i].get());
      Board.FrameScoreTexts.push_back(Texts[Scoreboard::FrameCount + i].get());
    }
    Board.ResetTexts();
  }
};

int RunScore(const std::vector<std::string>& args) {
  ScoreOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("usage: sixtyfeet-tool %s\n", Usage);
      return 0;
    }
    if (arg == "--json") {
      options.IsJson = true;
    } else if (arg == "--pins") {
      if (i + 1 >= args.size()) return ToolUsageError("--pins needs 10 or 100");
      const std::optional<int> pins = ParseCount(args[++i]);
      if (!pins || (*pins != 10 && *pins != 100)) return ToolUsageError("--pins must be 10 or 100, not '" + args[i] + "'");
      options.Pins = *pins;
    } else if (arg.starts_with("--")) {
      return ToolUsageError("unknown option '" + arg + "'");
    } else {
      options.Frames.push_back(arg);
    }
  }
  if (options.Frames.empty()) return ToolUsageError("score needs at least one frame, e.g. score 10 7,3");
  if (options.Frames.size() > static_cast<std::size_t>(Scoreboard::FrameCount)) {
    return ToolUsageError("too many frames: " + std::to_string(options.Frames.size()) + " given, a game has " +
                          std::to_string(Scoreboard::FrameCount));
  }

  PinCountRack rack(options.Pins);
  PlayersManager manager(rack, PlayersSession{GameMode::SinglePlayer, 0, 0});
  const PlayersManager::Player& player = manager.Players()[0];
  HeadlessScoreboard headless;

  for (std::size_t f = 0; f < options.Frames.size(); ++f) {
    const std::string frameName = "frame " + std::to_string(f + 1) + " '" + options.Frames[f] + "'";
    const std::vector<std::string> balls = SplitCommas(options.Frames[f]);
    for (const std::string& ballText : balls) {
      const std::optional<int> count = ParseCount(ballText);
      if (!count) return ToolUsageError(frameName + ": '" + ballText + "' is not a pin count");
      if (player.IsGameEnded() || player.CurrentFrameIndex() != static_cast<int>(f)) {
        return ToolUsageError(frameName + " has more balls than the frame allows");
      }
      const int standing = PinsStandingFor(player);
      if (*count > standing) {
        return ToolUsageError(frameName + " is over " + std::to_string(options.Pins) + " pins (a ball of " +
                              std::to_string(*count) + " with " + std::to_string(standing) + " standing)");
      }
      const std::string refused = BowlPinCount(manager, *count);
      if (!refused.empty()) return ToolUsageError(frameName + ": " + refused);
      headless.Board.UpdateTexts(player);
    }
    const bool isLast = f + 1 == options.Frames.size();
    if (!isLast && !player.IsGameEnded() && player.CurrentFrameIndex() == static_cast<int>(f)) {
      return ToolUsageError(frameName + " is not finished, but more frames follow");
    }
  }

  const int total = player.GetFramesTotalScore();
  const std::size_t shown = options.Frames.size();
  if (options.IsJson) {
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < shown; ++i) {
      const std::string& totalText = headless.Board.FrameScoreTexts[i]->Text;
      frames.push_back({{"frame", i + 1},
                        {"marks", headless.Board.ShotScoresTexts[i]->Text},
                        {"total", totalText.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(std::stoi(totalText))}});
    }
    nlohmann::ordered_json out = {{"pins", options.Pins}, {"frames", frames}, {"total", total}, {"game_over", player.IsGameEnded()}};
    std::printf("%s\n", out.dump().c_str());
    return 0;
  }

  std::printf("frame  marks    total\n");
  for (std::size_t i = 0; i < shown; ++i) {
    std::printf("%5zu  %-7s  %5s\n", i + 1, headless.Board.ShotScoresTexts[i]->Text.c_str(),
                headless.Board.FrameScoreTexts[i]->Text.c_str());
  }
  std::printf("total %d%s\n", total, player.IsGameEnded() ? "" : " (game not finished)");
  return 0;
}

ToolCommand scoreCommand{"score", Usage, RunScore};
}  // namespace
