// sixtyfeet-tool lane shot: one release on a real simulated lane, with the figures bowlers judge
// a shot by, as one JSON object; --trials repeats it with a small seeded variation.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/ai_variation.h"
#include "engine/log.h"
#include "engine/random.h"
#include "lane/lane_geometry.h"
#include "lane/lane_shot.h"
#include "rules/oil_map.h"
#include "lane/pin_carry.h"
#include "lane_carry.h"
#include "rules/bowl_limits.h"
#include "tool_command.h"

namespace {

using Json = nlohmann::ordered_json;
namespace geo = lane_geometry;

const char* const Usage =
    "lane shot [--pattern NAME|INDEX] [--pins 10|100] [--stance X|Nb] [--aim DEG|Nb] [--speed M/S]\n"
    "            [--spin DEG | --revs RPM [--axis DEG]] [--hook-rating H] [--weight LB] [--left]\n"
    "            [--rg INCHES] [--differential INCHES]\n"
    "            [--attribute px,py,pz,qx,qy,qz,qw,vx,vy,vz,tx,ty,tz] [--target-pocket | --target-board B]\n"
    "            [--trials N] [--seed N] [--spread BOARDS] [--random-releases] [--threads N] [--variations]\n"
    "            one release on a simulated lane, printed as JSON\n"
    "  lane carry [--boards FROM:TO:STEP] [--angles FROM:TO:STEP] [--trials N] [--png FILE] ...\n"
    "            strike percentage by board and entry angle (a pin-carry study)";

const char* const Help =
    "usage: sixtyfeet-tool lane shot [options]\n"
    "\n"
    "Simulates one release on a ten-pin (or hundred-pin) lane until the pins rest and prints one JSON\n"
    "object: fallen, strike, split, time_to_pins, speed_release, speed_at_pins, board_at_arrows,\n"
    "breakpoint_ft, breakpoint_board, entry_angle, board_at_pins, roll_ft, hook_boards, sim_seconds,\n"
    "wall_seconds, and checks of the simulation's soundness.\n"
    "\n"
    "Boards are counted as bowlers count them: from the right gutter for a right-hander (board 1 at\n"
    "the right edge, 20 the middle, 17.5 the pocket), from the left gutter with --left.\n"
    "\n"
    "  --pattern NAME|INDEX  oil pattern by name (House, Chameleon, ... or the shown name) or index 0-8\n"
    "                        (default House)\n"
    "  --pins 10|100         rack size (default 10)\n"
    "  --stance X|Nb         the ball's x at the foul line in metres (within the lane), or its board\n"
    "                        from 1b to 39b, e.g. 25b (default 20b)\n"
    "  --aim DEG|Nb          the aim's yaw in degrees (-10 to 10), positive towards the bowler's own\n"
    "                        gutter side (right for a right-hander), or the board the ball crosses at\n"
    "                        the arrows, 1b to 39b, e.g. 10b (default 0)\n"
    "  --speed M/S           release speed (default 8.5)\n"
    "  --spin DEG            the bowl controls' spin setting, -45 to 45 (default 0): spin of 0.8 x DEG\n"
    "                        rad/s about the direction of the aim and 20 - 15 x min(|DEG|/45, 1) rad/s of\n"
    "                        forward roll; positive hooks the ball towards the pocket\n"
    "  --revs RPM            instead of --spin: a rev rate about an axis turned --axis DEG (default 45)\n"
    "                        from pure forward roll towards the direction of travel\n"
    "  --hook-rating H       the ball's hook rating, 1-10 (default 8)\n"
    "  --weight LB           ball weight in pounds (default 15)\n"
    "  --rg INCHES           the ball's radius of gyration about its low axis (default 2.5)\n"
    "  --differential INCHES how much higher the other two axes' radius of gyration is (default 0)\n"
    "  --left                a left-hander: stance, aim, spin and boards mirrored\n"
    "  --attribute LIST      the raw release: position, rotation (x,y,z,w), velocity and spin\n"
    "                        (angular velocity change, rad/s), 13 numbers in world axes; overrides\n"
    "                        stance, aim, speed and spin\n"
    "  --target-pocket       search the aim that brings the ball to the pocket (board 17.5)\n"
    "  --target-board B      search the aim that brings the ball to board B at the head pin\n"
    "  --trials N            repeat N times, each with the stance shifted at random by up to\n"
    "                        --spread boards (default 0.5); adds strike_rate, split_rate, the means\n"
    "                        and the leaves left\n"
    "  --seed N              seed of the variation (default 1); with it a single shot is varied too\n"
    "  --random-releases     each trial a release drawn at random over everything a player might do\n"
    "                        (stance, aim, 5-12 m/s, spin, hook rating, oil pattern): a soundness run,\n"
    "                        see \"checks\"\n"
    "  --threads N           worker threads for --trials (default: all cores)\n"
    "  --variations          the same release again as the computer strays from it: turned by\n"
    "                        -0.45, -0.2, -0.1, +0.1, +0.2 and +0.45 degrees, its speed and then its\n"
    "                        spin scaled by 0.95, 0.98, 1.02 and 1.05; adds \"variations\" with the\n"
    "                        board at the pins, entry angle, pins down and strike of each, and the\n"
    "                        spread of the board at the pins over each kind (how far a miss carries)\n";

struct Options {
  int PatternIndex = 0;
  int Pins = 10;
  std::string Stance = "20b";
  std::string Aim = "0";
  float Speed = 8.5f;
  float Spin = 0;
  std::optional<float> Revs;
  float Axis = 45;
  float HookRating = 8;
  float Weight = 15;
  std::optional<float> RgInches;
  std::optional<float> DifferentialInches;
  bool Left = false;
  std::optional<LaneRelease> Attribute;
  std::optional<float> TargetBoard;
  int Trials = 1;
  std::optional<unsigned> Seed;
  float Spread = 0.5f;
  int Threads = 0;
  bool RandomReleases = false;
  bool Variations = false;
};

// What a release may be: on the lane, aimed no further than a search would turn, and no faster
// or spun harder than a bowler can.
constexpr float MaxAimDegrees = 10;
constexpr float FirstBoard = 1;
constexpr float LastBoard = geo::BoardCount;
constexpr float MaxReleaseSpeed = 30;      // m/s, as --speed
constexpr float MaxReleaseSpin = 200;      // rad/s
constexpr float MaxReleaseDistance = 20;   // m from the foul line's middle

// "25b" is a board, a plain number the other unit.
struct BoardOrValue {
  bool IsBoard = false;
  float Value = 0;
};
std::optional<BoardOrValue> ParseBoardOrValue(const std::string& text) {
  if (!text.empty() && (text.back() == 'b' || text.back() == 'B')) {
    auto value = ParseFloat(text.substr(0, text.size() - 1));
    if (!value) return std::nullopt;
    return BoardOrValue{true, *value};
  }
  auto value = ParseFloat(text);
  if (!value) return std::nullopt;
  return BoardOrValue{false, *value};
}


std::optional<LaneRelease> ParseAttribute(const std::string& text) {
  std::vector<float> values;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    auto value = ParseFloat(item);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  if (values.size() != 13) return std::nullopt;
  const auto length = [&](std::size_t from, std::size_t count) {
    float sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += values[i] * values[i];
    return std::sqrt(sum);
  };
  if (!(length(0, 3) <= MaxReleaseDistance) || !(length(3, 4) > 1e-3f) || !(length(7, 3) <= MaxReleaseSpeed) ||
      !(length(10, 3) <= MaxReleaseSpin)) {
    return std::nullopt;
  }
  LaneRelease release;
  release.Position = {values[0], values[1], values[2]};
  release.Rotation = engine::Quat{values[3], values[4], values[5], values[6]}.Normalized();
  release.Velocity = {values[7], values[8], values[9]};
  release.Torque = {values[10], values[11], values[12]};
  return release;
}

// Parses the arguments; an error message when they are wrong.
std::optional<std::string> Parse(const std::vector<std::string>& args, Options& o) {
  std::set<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    given.insert(a);
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto number = [&](float lo, float hi, float& out) -> std::optional<std::string> {
      auto text = next();
      auto value = text ? ParseFloat(*text) : std::nullopt;
      if (!value || *value < lo || *value > hi) {
        return a + " needs a number from " + std::to_string(lo).substr(0, 5) + " to " +
               std::to_string(hi).substr(0, 5);
      }
      out = *value;
      return std::nullopt;
    };
    std::optional<std::string> error;
    if (a == "--pattern") {
      auto text = next();
      auto index = text ? FindOilMapIndex(*text) : std::nullopt;
      if (!index) return "--pattern needs an oil pattern name or an index from 0 to 8";
      o.PatternIndex = *index;
    } else if (a == "--pins") {
      auto text = next();
      auto count = text ? ParseInt(*text) : std::nullopt;
      if (!count || (*count != 10 && *count != 100)) return "--pins needs 10 or 100";
      o.Pins = static_cast<int>(*count);
    } else if (a == "--stance" || a == "--aim") {
      auto text = next();
      auto value = text ? ParseBoardOrValue(*text) : std::nullopt;
      const bool isStance = a == "--stance";
      const float limit = isStance ? geo::LaneWidth / 2 : MaxAimDegrees;
      if (!value || (value->IsBoard && !(value->Value >= FirstBoard && value->Value <= LastBoard)) ||
          (!value->IsBoard && !(std::abs(value->Value) <= limit))) {
        char message[160];
        std::snprintf(message, sizeof message, "%s needs a board from 1b to 39b or %s from %.3g to %.3g", a.c_str(),
                      isStance ? "metres" : "degrees", -limit, limit);
        return std::string(message);
      }
      (isStance ? o.Stance : o.Aim) = *text;
    } else if (a == "--speed") {
      error = number(0.5f, 30, o.Speed);
    } else if (a == "--spin") {
      error = number(-MaxSpinDegrees, MaxSpinDegrees, o.Spin);
    } else if (a == "--revs") {
      float revs = 0;
      error = number(0, 1000, revs);
      o.Revs = revs;
    } else if (a == "--axis") {
      error = number(-90, 90, o.Axis);
    } else if (a == "--hook-rating") {
      error = number(0, 20, o.HookRating);
    } else if (a == "--weight") {
      error = number(6, 16, o.Weight);
    } else if (a == "--rg") {
      float rg = 0;
      error = number(2.0f, 3.0f, rg);
      o.RgInches = rg;
    } else if (a == "--differential") {
      float differential = 0;
      error = number(0, 0.2f, differential);
      o.DifferentialInches = differential;
    } else if (a == "--left") {
      o.Left = true;
    } else if (a == "--attribute") {
      auto text = next();
      o.Attribute = text ? ParseAttribute(*text) : std::nullopt;
      if (!o.Attribute) {
        return "--attribute needs 13 comma-separated numbers: a position within 20 m, a rotation, a velocity up to "
               "30 m/s and a spin up to 200 rad/s";
      }
    } else if (a == "--target-pocket") {
      o.TargetBoard = 17.5f;
    } else if (a == "--target-board") {
      float board = 0;
      error = number(-5, 45, board);
      o.TargetBoard = board;
    } else if (a == "--trials") {
      auto text = next();
      auto count = text ? ParseInt(*text) : std::nullopt;
      if (!count || *count < 1 || *count > 100000) return "--trials needs a count from 1 to 100000";
      o.Trials = static_cast<int>(*count);
    } else if (a == "--seed") {
      auto text = next();
      auto seed = text ? ParseInt(*text) : std::nullopt;
      if (!seed || *seed < 0 || *seed > 0xffffffffL) return "--seed needs a whole number from 0 to 4294967295";
      o.Seed = static_cast<unsigned>(*seed);
    } else if (a == "--spread") {
      error = number(0, 10, o.Spread);
    } else if (a == "--random-releases") {
      o.RandomReleases = true;
    } else if (a == "--variations") {
      o.Variations = true;
    } else if (a == "--threads") {
      auto text = next();
      auto count = text ? ParseInt(*text) : std::nullopt;
      if (!count || *count < 1 || *count > 256) return "--threads needs a count from 1 to 256";
      o.Threads = static_cast<int>(*count);
    } else {
      return "unknown option '" + a + "' for lane shot";
    }
    if (error) return error;
  }
  if (given.count("--target-pocket") && given.count("--target-board")) {
    return "--target-pocket and --target-board exclude each other";
  }
  if (given.count("--spin") && given.count("--revs")) return "--spin and --revs exclude each other";
  if (o.Attribute && o.TargetBoard) return "--attribute and a target search exclude each other";
  if (o.Variations && (o.Trials > 1 || o.RandomReleases)) return "--variations varies one release; leave out --trials and --random-releases";
  if (o.RandomReleases && (o.Attribute || o.TargetBoard)) {
    return "--random-releases draws its own releases; leave out --attribute and the target search";
  }
  return std::nullopt;
}

// The bowler's release from the options, before any target search and variation.
BowlerRelease BowlerFrom(const Options& o, const geo::AlleyDimensions& alley) {
  BowlerRelease bowler;
  auto stance = *ParseBoardOrValue(o.Stance);
  bowler.StanceX = stance.IsBoard ? alley.XAtBoard(stance.Value, o.Left) : stance.Value;
  auto aim = *ParseBoardOrValue(o.Aim);
  if (aim.IsBoard) {
    float target = alley.XAtBoard(aim.Value, o.Left);
    bowler.AimDegrees = engine::Rad2Deg(std::atan2(target - bowler.StanceX, geo::ArrowsZ));
  } else {
    // The bowler's own gutter side: right for a right-hander, left for a left-hander.
    bowler.AimDegrees = o.Left ? -aim.Value : aim.Value;
  }
  bowler.Speed = o.Speed;
  bowler.SpinSetting = o.Left ? -o.Spin : o.Spin;
  bowler.RevRate = o.Revs;
  bowler.AxisRotationDegrees = o.Left ? -o.Axis : o.Axis;
  return bowler;
}

Json Rounded(double value, int digits = 3) {
  double scale = std::pow(10.0, digits);
  return std::round(value * scale) / scale;
}

Json ShotJson(const LaneShotResult& r) {
  Json fallen = Json::array();
  for (int index : r.Fallen) fallen.push_back(index);
  Json shot = Json{{"fallen", fallen}, {"strike", r.Strike}, {"split", r.Split}};
  shot.update(ShotFiguresJson(r));
  shot["sim_seconds"] = Rounded(r.SimSeconds);
  shot["wall_seconds"] = Rounded(r.WallSeconds);
  return shot;
}

Json ChecksJson(const std::vector<LaneShotResult>& results) {
  int nan = 0, throughLane = 0, throughKickback = 0, untouched = 0, unsettled = 0;
  float maxSettle = 0;
  for (const LaneShotResult& r : results) {
    nan += r.AnyNaN;
    throughLane += r.PinThroughLane;
    throughKickback += r.PinThroughKickback;
    untouched += r.UntouchedPinToppled;
    unsettled += !r.PinsSettled;
    maxSettle = std::max(maxSettle, r.SettleAfterLastContact);
  }
  return Json{{"nan", nan},
              {"pin_through_lane", throughLane},
              {"pin_through_kickback", throughKickback},
              {"untouched_pin_toppled", untouched},
              {"pins_not_settled", unsettled},
              {"max_settle_after_last_contact", Rounded(maxSettle)}};
}


// The release rolled again as the computer strays from a recorded one (each kind alone), with
// the spread of the board at the pins over each kind: how much of a miss the lane gives back.
Json VariationsJson(const LaneShotSetup& setup, const LaneShotResult& unvaried) {
  struct Kind {
    const char* Name;
    std::vector<float> Values;
    AIVariation (*Make)(float);
  };
  const Kind kinds[] = {
      {"turn", {-0.45f, -0.2f, -0.1f, 0.1f, 0.2f, 0.45f}, [](float v) { return AIVariation{v, 1, 1}; }},
      {"speed", {0.95f, 0.98f, 1.02f, 1.05f}, [](float v) { return AIVariation{0, v, 1}; }},
      {"spin", {0.95f, 0.98f, 1.02f, 1.05f}, [](float v) { return AIVariation{0, 1, v}; }},
  };
  const LaneRelease& r = setup.Release;
  const BowlAttribute recorded(r.Position, r.Rotation, r.Velocity, r.Torque);
  Json out = Json::object();
  for (const Kind& kind : kinds) {
    Json rows = Json::array();
    float lo = unvaried.BoardAtPins, hi = unvaried.BoardAtPins;
    for (float value : kind.Values) {
      const BowlAttribute varied = ApplyAIVariation(recorded, kind.Make(value));
      LaneShotSetup s = setup;
      s.Release = {varied.Position, varied.Rotation, varied.Velocity, varied.Torque};
      const LaneShotResult result = RunLaneShot(s);
      lo = std::min(lo, result.BoardAtPins);
      hi = std::max(hi, result.BoardAtPins);
      rows.push_back(Json{{"by", Rounded(value, 3)},
                          {"board_at_pins", Rounded(result.BoardAtPins, 2)},
                          {"entry_angle", Rounded(result.EntryAngle, 2)},
                          {"fallen", static_cast<int>(result.Fallen.size())},
                          {"strike", result.Strike}});
    }
    out[kind.Name] = rows;
    out[std::string(kind.Name) + "_spread_boards"] = Rounded(hi - lo, 2);
  }
  return out;
}

void ShowProgress(int done, int total) {
  constexpr int Width = 30;
  int filled = total > 0 ? done * Width / total : Width;
  std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(Width - filled), ' ').c_str(), done, total);
  if (done == total) std::fprintf(stderr, "\n");
  std::fflush(stderr);
}

int RunShot(const std::vector<std::string>& args) {
  Options o;
  if (auto error = Parse(args, o)) return ToolUsageError(*error);
  engine::SetLogToStderr(false);  // standard error is for progress; problems show in the result

  const geo::AlleyDimensions alley = geo::AlleyFor(o.Pins, o.Pins > 10 ? geo::HundredPinRackScale : 1);
  LaneShotSetup setup;
  setup.PinCount = o.Pins;
  setup.OilPatternIndex = o.PatternIndex;
  setup.HookRating = o.HookRating;
  setup.BallWeightInPounds = o.Weight;
  if (o.RgInches) setup.BallRadiusOfGyration = *o.RgInches * 0.0254f;
  if (o.DifferentialInches) setup.BallRadiusOfGyrationDifferential = *o.DifferentialInches * 0.0254f;
  setup.LeftHanded = o.Left;

  BowlerRelease bowler = BowlerFrom(o, alley);
  std::optional<float> searchedAim;
  if (o.TargetBoard) {
    searchedAim = FindAimForBoard(setup, bowler, *o.TargetBoard);
    if (!searchedAim) {
      std::fprintf(stderr, "sixtyfeet-tool: no aim within 10 degrees brings this release to board %.2f\n",
                   *o.TargetBoard);
      return 1;
    }
    bowler.AimDegrees = *searchedAim;
  }

  // Trial i shifts the release sideways by a seeded amount within ±spread boards.
  const bool varied = o.Trials > 1 || o.Seed.has_value();
  const unsigned seed = o.Seed.value_or(1);
  auto setupFor = [&](int trial) {
    if (o.RandomReleases) {
      engine::Random random(seed + static_cast<unsigned>(trial) * 7919u);
      LaneShotSetup s = RandomLaneShot(random);
      s.PinCount = o.Pins;
      return s;
    }
    LaneShotSetup s = setup;
    LaneRelease release = o.Attribute ? *o.Attribute : MakeRelease(bowler);
    if (varied) {
      engine::Random random(seed + static_cast<unsigned>(trial) * 7919u);
      release.Position.x += random.Range(-o.Spread, o.Spread) * geo::BoardWidth;
    }
    s.Release = release;
    return s;
  };

  std::vector<LaneShotResult> results(static_cast<std::size_t>(o.Trials));
  int threadCount = o.Threads > 0 ? o.Threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threadCount = std::min(threadCount, o.Trials);
  std::atomic<int> nextTrial{0};
  std::atomic<int> finished{0};
  std::mutex progressMutex;
  const bool progress = o.Trials > 1 && isatty(STDERR_FILENO);
  auto worker = [&] {
    for (int trial = nextTrial++; trial < o.Trials; trial = nextTrial++) {
      results[static_cast<std::size_t>(trial)] = RunLaneShot(setupFor(trial));
      int done = ++finished;
      if (progress) {
        std::lock_guard lock(progressMutex);
        ShowProgress(done, o.Trials);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < threadCount; ++t) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();

  Json out;
  if (o.Trials == 1) {
    out = ShotJson(results[0]);
  } else {
    int strikes = 0, splits = 0;
    double sums[11] = {};
    double rollSum = 0;
    int rollCount = 0;
    double fallenSum = 0;
    std::map<std::string, int> leaves;
    for (const LaneShotResult& r : results) {
      strikes += r.Strike;
      splits += r.Split;
      fallenSum += static_cast<double>(r.Fallen.size());
      const float values[11] = {r.TimeToPins, r.SpeedRelease, r.SpeedAtPins, r.BoardAtArrows, r.BreakpointFeet,
                                r.BreakpointBoard, r.EntryAngle, r.BoardAtPins, r.HookBoards, r.SimSeconds,
                                r.WallSeconds};
      for (int k = 0; k < 11; ++k) sums[k] += values[k];
      if (r.RollFeet) {
        rollSum += *r.RollFeet;
        ++rollCount;
      }
      ++leaves[LeaveName(r.Fallen, o.Pins, r.Strike)];
    }
    const double n = o.Trials;
    const char* keys[11] = {"time_to_pins", "speed_release", "speed_at_pins", "board_at_arrows", "breakpoint_ft",
                            "breakpoint_board", "entry_angle", "board_at_pins", "hook_boards", "sim_seconds",
                            "wall_seconds"};
    out["trials"] = o.Trials;
    out["strike_rate"] = Rounded(strikes / n);
    out["split_rate"] = Rounded(splits / n);
    out["fallen_mean"] = Rounded(fallenSum / n, 2);
    for (int k = 0; k < 11; ++k) out[keys[k]] = Rounded(sums[k] / n);
    out["roll_ft"] = rollCount > 0 ? Rounded(rollSum / rollCount, 2) : Json(nullptr);
    out["rolled_before_pins"] = Rounded(rollCount / n);
    out["sim_seconds_total"] = Rounded(sums[9], 1);
    out["wall_seconds_total"] = Rounded(sums[10], 1);
    Json leaveJson = Json::object();
    std::vector<std::pair<std::string, int>> sorted(leaves.begin(), leaves.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second > b.second; });
    for (auto& [name, count] : sorted) leaveJson[name] = count;
    out["leaves"] = leaveJson;
  }
  const LaneRelease used = setupFor(0).Release;
  out["release"] = Json{{"position", {Rounded(used.Position.x, 4), Rounded(used.Position.y, 4), Rounded(used.Position.z, 4)}},
                        {"velocity", {Rounded(used.Velocity.x, 4), Rounded(used.Velocity.y, 4), Rounded(used.Velocity.z, 4)}},
                        {"torque", {Rounded(used.Torque.x, 3), Rounded(used.Torque.y, 3), Rounded(used.Torque.z, 3)}},
                        {"aim_degrees", o.Attribute ? Json(nullptr) : Rounded(o.Left ? -bowler.AimDegrees : bowler.AimDegrees, 3)}};
  out["oil_pattern"] = GetOilMapTable().OilMaps[static_cast<std::size_t>(o.PatternIndex)]->Name;
  out["checks"] = ChecksJson(results);
  if (o.Variations) out["variations"] = VariationsJson(setupFor(0), results[0]);
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

int RunLane(const std::vector<std::string>& args) {
  if (args.empty()) return ToolUsageError("lane needs a subcommand: lane shot or lane carry");
  if (args[0] == "--help" || args[0] == "-h") {
    std::printf("%s", Help);
    return 0;
  }
  if (args[0] != "shot" && args[0] != "carry") return ToolUsageError("unknown lane subcommand '" + args[0] + "'");
  const bool carry = args[0] == "carry";
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (std::find(rest.begin(), rest.end(), "--help") != rest.end() ||
      std::find(rest.begin(), rest.end(), "-h") != rest.end()) {
    std::printf("%s", carry ? LaneCarryHelp : Help);
    return 0;
  }
  return carry ? RunLaneCarry(rest) : RunShot(rest);
}

ToolCommand laneCommand{"lane", Usage, RunLane};

}  // namespace
