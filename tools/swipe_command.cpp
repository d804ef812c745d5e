// sixtyfeet-tool swipe: a ball bowled the way a player bowls it, by a finger on the bowl
// controls: either a scripted list of timed touch points, or the autoplay bowler's strokes for
// a stance, an aim, a speed and a spin (or the pocket shot it finds itself). Prints the release
// the controls made and the shot's figures as one JSON object; --trials gives the strike rate.
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "control/autoplay_bowler.h"
#include "control/pocket_shot.h"
#include "control/swipe_lane.h"
#include "engine/log.h"
#include "lane/lane_geometry.h"
#include "lane/lane_shot.h"
#include "rules/oil_map.h"
#include "rules/bowl_limits.h"
#include "tool_command.h"

namespace {

using Json = nlohmann::ordered_json;
namespace sv = BowlCameraSceneValues;

const char* const Usage =
    "swipe [--stroke \"T,X,Y T,X,Y ...\"]... [--screen WxH] [--stance X|Nb] [--board B | --aim DEG]\n"
    "            [--speed M/S] [--spin DEG] [--pocket] [--left] [--pattern NAME|INDEX] [--hook-rating H]\n"
    "            [--trials N] [--seed N] [--fps N] | swipe --ball-at [--screen WxH]\n"
    "            a ball swiped through the bowl controls onto a simulated lane, printed as JSON";

const char* const Help =
    "usage: sixtyfeet-tool swipe [options]\n"
    "\n"
    "Bowls one ball through the bowl controls, the way a player's finger does: the touches go\n"
    "through the game's touch input into the bowl controls on a simulated ten-pin lane, which\n"
    "release the ball. Prints one JSON object: the release the controls made (\"release\": position,\n"
    "rotation x,y,z,w, velocity and torque, as the game stores and sends it), and the shot's\n"
    "figures from the lane: fallen, strike, split, time_to_pins, speed_release, speed_at_pins,\n"
    "board_at_arrows, breakpoint_ft, breakpoint_board, entry_angle, board_at_pins, roll_ft,\n"
    "hook_boards, path_hook_boards (the most boards the ball came back from its line at the arrows,\n"
    "before the pins or the gutter), gutter, sim_seconds, wall_seconds.\n"
    "\n"
    "The touches are either scripted with --stroke, or made by the autoplay bowler from the shot\n"
    "options below. Boards are counted as bowlers count them: from the right gutter for a\n"
    "right-hander (board 1 at the right edge, 20 the middle), from the left gutter with --left.\n"
    "\n"
    "  --stroke \"T,X,Y ...\"   one finger stroke: touch-down at the first point, moves through the\n"
    "                        others, lift at the last; T in seconds, X and Y in pixels from the\n"
    "                        top-left corner. Repeat for several strokes (e.g. an aim drag, then\n"
    "                        the swing)\n"
    "  --screen WxH          screen size in pixels (default 1080x1920, a portrait phone)\n"
    "  --stance X|Nb         the stance: x in metres or a board, e.g. 25b (default: the controls'\n"
    "                        default stance, board 20)\n"
    "  --board B             aim through board B at the arrows (15 ft past the foul line)\n"
    "  --aim DEG             or the aim's yaw, positive towards the bowler's own side (default 0)\n"
    "  --speed M/S           release speed (default 8.5)\n"
    "  --spin DEG            the spin setting, 0 to 45, hooking towards the pocket (default 0)\n"
    "  --pocket              let the bowler find the aim and spin from the stance to the pocket (17.5\n"
    "                        at about 6 degrees), calibrated with real shots on the pattern\n"
    "  --left                a left-handed bowler: boards, aim and spin mirrored\n"
    "  --pattern NAME|INDEX  oil pattern by name (House, Chameleon, ... or the shown name) or index\n"
    "                        0-8 (default House)\n"
    "  --hook-rating H       the ball's hook rating, 1-10 (default 8)\n"
    "  --trials N            bowl N balls with the bowler's human-like variation and add\n"
    "                        strike_rate, split_rate and the means (needs the bowler, not --stroke)\n"
    "  --seed N              seed of the variation (default 1); with it a single ball is varied too\n"
    "  --fps N               frames a second of the game that reads the touches (default 60); the\n"
    "                        physics steps 120 times a second whatever it is. The strokes (scripted\n"
    "                        or the bowler's) reach the controls with their times, as the window's\n"
    "                        events do, and each step reads the finger where it was at its own time\n"
    "  --ball-at             print only where the waiting ball sits on that screen, as JSON\n"
    "                        {\"x\": X, \"y\": Y, \"radius\": R} in pixels from the top-left corner,\n"
    "                        so that a scripted stroke can start on it\n";

struct Options {
  std::vector<std::vector<engine::TimedTouchPoint>> Strokes;
  int ScreenWidth = 1080;
  int ScreenHeight = 1920;
  std::optional<std::string> Stance;
  std::optional<float> Board;
  std::optional<float> Aim;
  float Speed = 8.5f;
  float Spin = 0;
  bool Pocket = false;
  bool Left = false;
  int PatternIndex = 0;
  float HookRating = 8;
  int Trials = 1;
  std::optional<unsigned> Seed;
  float FramesPerSecond = 60;
  bool BallAt = false;
};


// "0,540,1430 0.1,540,1500 …": at least two points, times not going back.
std::optional<std::vector<engine::TimedTouchPoint>> ParseStroke(const std::string& text) {
  std::vector<engine::TimedTouchPoint> points;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    float values[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      std::size_t comma = word.find(',', start);
      if ((i < 2) != (comma != std::string::npos)) return std::nullopt;
      auto value = ParseFloat(word.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (!value) return std::nullopt;
      values[i] = *value;
      start = comma + 1;
    }
    if (values[0] < 0 || (!points.empty() && values[0] < points.back().Time)) return std::nullopt;
    points.push_back({values[0], {values[1], values[2]}});
  }
  if (points.size() < 2) return std::nullopt;
  return points;
}

// The error of the first bad argument, or nothing.
std::optional<std::string> Parse(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto number = [&](float lo, float hi) -> std::optional<float> {
      auto text = next();
      auto value = text ? ParseFloat(*text) : std::nullopt;
      if (!value || *value < lo || *value > hi) return std::nullopt;
      return value;
    };
    if (a == "--stroke") {
      auto text = next();
      auto stroke = text ? ParseStroke(*text) : std::nullopt;
      if (!stroke) return "--stroke needs two or more points \"T,X,Y T,X,Y ...\" with times in order";
      o.Strokes.push_back(*stroke);
    } else if (a == "--screen") {
      auto text = next();
      std::size_t x = text ? text->find('x') : std::string::npos;
      auto w = x != std::string::npos ? ParseInt(text->substr(0, x)) : std::nullopt;
      auto h = x != std::string::npos ? ParseInt(text->substr(x + 1)) : std::nullopt;
      if (!w || !h || *w < 100 || *h < 100 || *w > 10000 || *h > 10000) return "--screen needs WxH in pixels, e.g. 1080x1920";
      o.ScreenWidth = static_cast<int>(*w);
      o.ScreenHeight = static_cast<int>(*h);
    } else if (a == "--stance") {
      auto text = next();
      if (!text) return "--stance needs metres or a board such as 25b";
      o.Stance = *text;
    } else if (a == "--board") {
      if (!(o.Board = number(-5, 45))) return "--board needs a board number at the arrows";
    } else if (a == "--aim") {
      if (!(o.Aim = number(-MaxAimDegrees, MaxAimDegrees))) return "--aim needs degrees from -7 to 7";
    } else if (a == "--speed") {
      auto value = number(1, 30);
      if (!value) return "--speed needs metres per second (the controls release between 5 and 14)";
      o.Speed = *value;
    } else if (a == "--spin") {
      auto value = number(-MaxSpinDegrees, MaxSpinDegrees);
      if (!value) return "--spin needs degrees from -45 to 45";
      o.Spin = *value;
    } else if (a == "--fps") {
      auto value = number(1, 240);
      if (!value) return "--fps needs frames a second from 1 to 240";
      o.FramesPerSecond = *value;
    } else if (a == "--pocket") {
      o.Pocket = true;
    } else if (a == "--ball-at") {
      o.BallAt = true;
    } else if (a == "--left") {
      o.Left = true;
    } else if (a == "--pattern") {
      auto text = next();
      auto index = text ? FindOilMapIndex(*text) : std::nullopt;
      if (!index) return "--pattern needs an oil pattern name or an index from 0 to 8";
      o.PatternIndex = *index;
    } else if (a == "--hook-rating") {
      auto value = number(1, 10);
      if (!value) return "--hook-rating needs a number from 1 to 10";
      o.HookRating = *value;
    } else if (a == "--trials") {
      auto text = next();
      auto count = text ? ParseInt(*text) : std::nullopt;
      if (!count || *count < 1 || *count > 100000) return "--trials needs a count from 1 to 100000";
      o.Trials = static_cast<int>(*count);
    } else if (a == "--seed") {
      auto text = next();
      auto seed = text ? ParseInt(*text) : std::nullopt;
      if (!seed || *seed < 0 || *seed > 4294967295L) return "--seed needs a whole number from 0 to 4294967295";
      o.Seed = static_cast<unsigned>(*seed);
    } else {
      return "unknown option '" + a + "'";
    }
  }
  if (!o.Strokes.empty() && (o.Pocket || o.Board || o.Aim || o.Stance || o.Trials > 1)) {
    return "--stroke scripts the touches itself: leave out --stance, --board, --aim, --pocket and --trials";
  }
  if (o.Board && o.Aim) return "give either --board or --aim, not both";
  if (o.Pocket && (o.Board || o.Aim)) return "--pocket finds the aim itself: leave out --board and --aim";
  return std::nullopt;
}

// Where the ball waits at the stance on this screen, and how large it looks there.
int PrintBallOnScreen(const Options& o) {
  SwipeLaneOptions laneOptions;
  laneOptions.ScreenWidth = o.ScreenWidth;
  laneOptions.ScreenHeight = o.ScreenHeight;
  SwipeLane lane(laneOptions);
  const float w = static_cast<float>(o.ScreenWidth), h = static_cast<float>(o.ScreenHeight);
  const engine::Vec3 centre = lane.Controls().BallBowlPosition;
  auto centreOnScreen = lane.Camera().WorldToScreen(centre, w, h);
  auto topOnScreen = lane.Camera().WorldToScreen(centre + engine::Vec3{0, sv::BallRadius, 0}, w, h);
  if (!centreOnScreen || !topOnScreen) {
    std::fprintf(stderr, "swipe: the ball is not on a %dx%d screen\n", o.ScreenWidth, o.ScreenHeight);
    return 1;
  }
  Json out = {{"x", std::lround(centreOnScreen->x)},
              {"y", std::lround(centreOnScreen->y)},
              {"radius", std::lround(std::fabs(centreOnScreen->y - topOnScreen->y))}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

Json Vector(const engine::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

Json ReleaseJson(const BowlAttribute& a) {
  return {{"position", Vector(a.Position)},
          {"rotation", Json::array({a.Rotation.x, a.Rotation.y, a.Rotation.z, a.Rotation.w})},
          {"velocity", Vector(a.Velocity)},
          {"torque", Vector(a.Torque)}};
}

struct Ball {
  bool Released = false;
  std::string Dropped;  // what the player was told of a swing that did not throw
  BowlAttribute Release;
  LaneShotResult Shot;
  float WallSeconds = 0;
};

// One ball: the touches through the controls on a lane, then the release rolled into the pins.
Ball BowlOne(const Options& o, const std::optional<AutoplayShot>& shot, unsigned seed, bool vary) {
  auto wallStart = std::chrono::steady_clock::now();
  SwipeLaneOptions laneOptions;
  laneOptions.OilPatternIndex = o.PatternIndex;
  laneOptions.HookRating = o.HookRating;
  laneOptions.ScreenWidth = o.ScreenWidth;
  laneOptions.ScreenHeight = o.ScreenHeight;
  laneOptions.FrameTime = 1.0f / o.FramesPerSecond;
  laneOptions.TimedTouches = true;
  SwipeLane lane(laneOptions);
  double end = 0;
  if (shot) {
    AutoplayBowler bowler(seed, vary ? AutoplayVariation{} : AutoplayVariation::None());
    end = bowler.ScriptShot(*shot, lane.Controls(), lane.Touches(), 0.1);
  } else {
    for (const auto& stroke : o.Strokes) {
      lane.Touches().AddStroke(stroke);
      end = std::max(end, stroke.back().Time);
    }
  }
  Ball ball;
  ball.Released = lane.RunUntilBowled(end + 1);
  if (!ball.Released) {
    if (lane.DroppedSwingCount() > 0) ball.Dropped = SwingDropMessage(lane.LastDropReason);
    return ball;
  }
  ball.Release = lane.Controls().RecordedBowlAttribute();

  LaneShotSetup setup;
  setup.OilPatternIndex = o.PatternIndex;
  setup.HookRating = o.HookRating;
  setup.LeftHanded = o.Left;
  setup.Release = {ball.Release.Position, ball.Release.Rotation, ball.Release.Velocity, ball.Release.Torque};
  ball.Shot = RunLaneShot(setup);
  ball.WallSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - wallStart).count();
  return ball;
}

void AddShotFigures(Json& out, const LaneShotResult& r) {
  out["fallen"] = r.Fallen;
  out["strike"] = r.Strike;
  out["split"] = r.Split;
  out["time_to_pins"] = r.TimeToPins;
  out["speed_release"] = r.SpeedRelease;
  out["speed_at_pins"] = r.SpeedAtPins;
  out["board_at_arrows"] = r.BoardAtArrows;
  out["breakpoint_ft"] = r.BreakpointFeet;
  out["breakpoint_board"] = r.BreakpointBoard;
  out["entry_angle"] = r.EntryAngle;
  out["board_at_pins"] = r.BoardAtPins;
  out["roll_ft"] = r.RollFeet ? Json(*r.RollFeet) : Json(nullptr);
  out["hook_boards"] = r.HookBoards;
  out["path_hook_boards"] = r.PathHookBoards;
  out["gutter"] = r.Gutter;
}

void ShowProgress(int done, int total) {
  const int width = 30;
  int filled = total > 0 ? done * width / total : width;
  std::fprintf(stderr, "\rswipe [%s%s] %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total);
  if (done == total) std::fprintf(stderr, "\n");
}

int RunSwipe(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::printf("%s", Help);
      return 0;
    }
  }
  Options o;
  if (auto error = Parse(args, o)) return ToolUsageError("swipe: " + *error);
  if (o.BallAt) return PrintBallOnScreen(o);
  engine::SetLogToStderr(false);  // standard error is for progress; problems show in the result
  engine::LogCapture log;
  auto wallStart = std::chrono::steady_clock::now();
  const lane_geometry::AlleyDimensions alley;
  const float side = o.Left ? -1.0f : 1.0f;

  // The bowler's shot, in the controls' own terms (the hand mirrors boards, aim and spin).
  std::optional<AutoplayShot> shot;
  Json shotJson;
  if (o.Strokes.empty()) {
    AutoplayShot s;
    s.StanceX = sv::BallBowlPosition.x;
    if (o.Stance) {
      const std::string& text = *o.Stance;
      bool isBoard = !text.empty() && (text.back() == 'b' || text.back() == 'B');
      auto value = ParseFloat(isBoard ? text.substr(0, text.size() - 1) : text);
      if (!value) return ToolUsageError("swipe: --stance needs metres or a board such as 25b");
      s.StanceX = isBoard ? alley.XAtBoard(*value, o.Left) : *value;
      if (s.StanceX < sv::BallBowlPositionLeftBound - 1e-4f || s.StanceX > sv::BallBowlPositionRightBound + 1e-4f) {
        return ToolUsageError("swipe: the stance must lie between boards 5 and 35 (x from -0.40 to 0.40 m)");
      }
    }
    s.Speed = o.Speed;
    if (o.Pocket) {
      if (isatty(STDERR_FILENO)) std::fprintf(stderr, "swipe: finding the pocket shot...\n");
      PocketShotRequest request;
      request.LeftHanded = o.Left;
      request.OilPatternIndex = o.PatternIndex;
      request.HookRating = o.HookRating;
      request.Speed = o.Speed;
      request.StanceX = s.StanceX;
      PocketShot pocket = FindPocketShot(request);
      if (!pocket.Found) {
        std::fprintf(stderr, "swipe: no spin setting reaches the pocket from this stance on this pattern\n");
        return 1;
      }
      s = pocket.Shot;
    } else {
      s.AimDegrees = o.Board ? AimThroughBoardAtArrows(s.StanceX, sv::BallBowlPosition.z, *o.Board, o.Left)
                             : side * o.Aim.value_or(0);
      s.SpinDegrees = side * o.Spin;
    }
    shot = s;
    shotJson = {{"stance_x", s.StanceX},
                {"stance_board", alley.BoardAt(s.StanceX, o.Left)},
                {"aim_degrees", s.AimDegrees},
                {"spin_degrees", s.SpinDegrees},
                {"speed", s.Speed},
                {"left_handed", o.Left},
                {"variation", o.Seed.has_value() || o.Trials > 1}};
  }
  const unsigned seed = o.Seed.value_or(1);
  const bool vary = o.Seed.has_value() || o.Trials > 1;

  Json out;
  out["pattern"] = GetOilMapTable().OilMaps[static_cast<std::size_t>(o.PatternIndex)]->Name;
  if (shot) out["shot"] = shotJson;

  if (o.Trials == 1) {
    Ball ball = BowlOne(o, shot, seed, vary);
    out["released"] = ball.Released;
    if (!ball.Dropped.empty()) out["dropped"] = ball.Dropped;
    if (ball.Released) {
      out["release"] = ReleaseJson(ball.Release);
      AddShotFigures(out, ball.Shot);
      out["sim_seconds"] = ball.Shot.SimSeconds;
    }
  } else {
    const bool progress = isatty(STDERR_FILENO);
    int released = 0, strikes = 0, splits = 0;
    double fallen = 0, boardAtPins = 0, entryAngle = 0, speed = 0, simSeconds = 0;
    for (int i = 0; i < o.Trials; ++i) {
      Ball ball = BowlOne(o, shot, seed + static_cast<unsigned>(i), true);
      if (ball.Released) {
        ++released;
        strikes += ball.Shot.Strike ? 1 : 0;
        splits += ball.Shot.Split ? 1 : 0;
        fallen += static_cast<double>(ball.Shot.Fallen.size());
        boardAtPins += ball.Shot.BoardAtPins;
        entryAngle += ball.Shot.EntryAngle;
        speed += ball.Shot.SpeedRelease;
        simSeconds += ball.Shot.SimSeconds;
      }
      if (progress) ShowProgress(i + 1, o.Trials);
    }
    double n = std::max(released, 1);
    out["trials"] = o.Trials;
    out["released"] = released;
    out["strike_rate"] = static_cast<double>(strikes) / o.Trials;
    out["split_rate"] = static_cast<double>(splits) / o.Trials;
    out["mean_fallen"] = fallen / n;
    out["mean_board_at_pins"] = boardAtPins / n;
    out["mean_entry_angle"] = entryAngle / n;
    out["mean_speed_release"] = speed / n;
    out["sim_seconds"] = simSeconds;
  }
  out["wall_seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (!log.Lines().empty()) {
    Json lines = Json::array();
    for (const auto& line : log.Lines()) lines.push_back(line.Text);
    out["log"] = lines;
  }
  std::printf("%s\n", out.dump().c_str());
  return out["released"].is_boolean() && !out["released"].get<bool>() ? 1 : 0;
}

const ToolCommand SwipeCommand{"swipe", Usage, RunSwipe};

}  // namespace
