#include "app/options.h"

#include "server/limits.h"
#include "server/protocol.h"
#include "server/secure_channel.h"

#include <charconv>
#include <cstdlib>

#include "records/daily_oil_pattern.h"
#include "services/lan_code.h"

namespace {
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

std::optional<GameMode> ParseMode(const std::string& s) {
  if (s == "SinglePlayer") return GameMode::SinglePlayer;
  if (s == "VersusAI") return GameMode::VersusAI;
  if (s == "AIVersusAI") return GameMode::AIVersusAI;
  if (s == "DailyTournament") return GameMode::DailyTournament;
  if (s == "DailySeries") return GameMode::DailySeries;
  if (s == "OnlineVersus") return GameMode::OnlineVersus;
  return std::nullopt;
}

std::optional<AIDifficulty> ParseDifficulty(const std::string& s) {
  if (s == "Amateur") return AIDifficulty::Amateur;
  if (s == "Professional") return AIDifficulty::Professional;
  if (s == "WorldClass") return AIDifficulty::WorldClass;
  return std::nullopt;
}
}  // namespace

const char* AppUsage() {
  return "usage: sixtyfeet [--data-dir DIR] [--scene TenPin|HundredPin|AngryBowl|SplitsChallenge --mode MODE [--difficulty D]]\n"
         "                 [--screenshot FILE.png [--at SECONDS]] [--autoplay] [--show-fps]\n"
         "       sixtyfeet --headless --scene TenPin|HundredPin|AngryBowl|SplitsChallenge\n"
         "                 --mode SinglePlayer|VersusAI|AIVersusAI|DailyTournament|DailySeries\n"
         "                 [--difficulty Amateur|Professional|WorldClass] [--games N] [--seed N]\n"
         "                 [--data-dir DIR] [--date YYYY-MM-DD] [--autoplay] [--sign-in NAME] [--shots]\n"
         "       online play: [--rooms-server ADDR:PORT --rooms-key HEX]\n"
         "       sixtyfeet --headless --scene TenPin --mode OnlineVersus\n"
         "                 (--room NAME | --public | --host-lan | --join-lan CODE)\n"
         "                 --sign-in NICK --autoplay [--games N] [--seed N] [--speed N]\n"
         "                 [--stop-bowling-from-frame F]\n"
         "\n"
         "Without --headless the game opens its window on the start-up screen, or with --scene\n"
         "straight into that game; --screenshot saves the window as a PNG and quits, --at\n"
         "SECONDS after start-up or, without --at, on the first frame after the opening fade;\n"
         "--show-fps draws the frame rate and the window size in the top left corner.\n"
         "--at counts game time: the game's own clock, which falls behind the wall clock when\n"
         "frames take longer to draw than 1/60 s. With\n"
         "--headless it plays N whole games without a window and prints one JSON line per\n"
         "finished game on standard output;\n"
         "--autoplay lets the built-in bowler bowl the human's balls; --shots adds every ball's tracked\n"
         "figures (speed, boards, breakpoint, entry angle, fallen pins) to the line as \"shots\".\n"
         "The data folder holds the\n"
         "saves (default: the platform's per-user folder, or SIXTYFEET_DATA_DIR); --sign-in signs a\n"
         "local games-service profile in, so achievements and leaderboards are recorded.\n"
         "Online play meets on a room server hosted by the game itself on this machine (the\n"
         "shipped setting); --rooms-server names another, with its public key in --rooms-key.\n"
         "A headless online game runs on the real clock, --speed N times faster (both players\n"
         "must use the same N); --stop-bowling-from-frame makes the local bowler stop bowling\n"
         "from that frame on, so its shot clock runs out.\n"
         "--host-lan hosts a private room on the local network (its room server listens on every\n"
         "interface only then) and prints its code, e.g. KQWM-TRAB-ZLFE-HNOC, on standard error;\n"
         "--join-lan CODE finds the host with that code on the network (DNS-SD over multicast DNS),\n"
         "trusts its key from then on and joins it. A host of a trusted name with another key, or\n"
         "one whose server does not hold the key of its code, is refused.\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.Help = true;
    } else if (a == "--headless") {
      o.Headless = true;
    } else if (a == "--autoplay") {
      o.Autoplay = true;
    } else if (a == "--shots") {
      o.Shots = true;
    } else if (a == "--scene") {
      const std::string* v = value("--scene");
      if (!v) return std::nullopt;
      if (*v != "TenPin" && *v != "HundredPin" && *v != "AngryBowl" && *v != "SplitsChallenge") {
        error = "--scene must be TenPin, HundredPin, AngryBowl or SplitsChallenge, not '" + *v + "'";
        return std::nullopt;
      }
      o.Scene = *v;
      o.SceneGiven = true;
    } else if (a == "--mode") {
      const std::string* v = value("--mode");
      if (!v) return std::nullopt;
      auto mode = ParseMode(*v);
      if (!mode) {
        error = "unknown --mode '" + *v + "'";
        return std::nullopt;
      }
      o.Mode = *mode;
    } else if (a == "--difficulty") {
      const std::string* v = value("--difficulty");
      if (!v) return std::nullopt;
      auto d = ParseDifficulty(*v);
      if (!d) {
        error = "unknown --difficulty '" + *v + "'";
        return std::nullopt;
      }
      o.Difficulty = *d;
    } else if (a == "--games") {
      const std::string* v = value("--games");
      long long n = 0;
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 1, 100000, n)) {
        error = "--games must be a whole number from 1 to 100000, not '" + *v + "'";
        return std::nullopt;
      }
      o.Games = static_cast<int>(n);
    } else if (a == "--seed") {
      const std::string* v = value("--seed");
      long long n = 0;
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 0, 4294967295LL, n)) {
        error = "--seed must be a whole number from 0 to 4294967295, not '" + *v + "'";
        return std::nullopt;
      }
      o.Seed = static_cast<std::uint32_t>(n);
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--data-dir must not be empty";
        return std::nullopt;
      }
      o.DataDir = *v;
    } else if (a == "--show-fps") {
      o.ShowFps = true;
    } else if (a == "--screenshot") {
      const std::string* v = value("--screenshot");
      if (!v) return std::nullopt;
      o.ScreenshotPath = *v;
    } else if (a == "--at") {
      const std::string* v = value("--at");
      if (!v) return std::nullopt;
      char* end = nullptr;
      const double at = std::strtod(v->c_str(), &end);
      o.ScreenshotAt = at;
      if (end == v->c_str() || *end != '\0' || !(at >= 0) || at > 36000) {
        error = "--at must be a number of seconds, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--rooms-server") {
      const std::string* v = value("--rooms-server");
      if (!v) return std::nullopt;
      std::string host;
      std::uint16_t port = 0;
      if (!rooms::ParseHostPort(*v, host, port)) {
        error = "--rooms-server must be ADDR:PORT, not '" + *v + "'";
        return std::nullopt;
      }
      o.RoomsServer = *v;
    } else if (a == "--rooms-key") {
      const std::string* v = value("--rooms-key");
      if (!v) return std::nullopt;
      if (!rooms::PublicKeyFromHex(*v)) {
        error = "--rooms-key must be the server's public key in 64 hex digits";
        return std::nullopt;
      }
      o.RoomsKey = *v;
    } else if (a == "--room") {
      const std::string* v = value("--room");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--room must name a room";
        return std::nullopt;
      }
      o.RoomName = *v;
    } else if (a == "--public") {
      o.IsPublicRoom = true;
    } else if (a == "--host-lan") {
      o.IsHostingOnNetwork = true;
    } else if (a == "--join-lan") {
      const std::string* v = value("--join-lan");
      if (!v) return std::nullopt;
      if (!services::NormalizeLanCode(*v)) {
        error = "--join-lan needs the host's code of 16 letters (e.g. KQWM-TRAB-ZLFE-HNOC), not '" + *v + "'";
        return std::nullopt;
      }
      o.JoinNetworkCode = *v;
    } else if (a == "--speed") {
      const std::string* v = value("--speed");
      long long n = 0;
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 1, 100, n)) {
        error = "--speed must be a whole number from 1 to 100, not '" + *v + "'";
        return std::nullopt;
      }
      o.Speed = static_cast<int>(n);
    } else if (a == "--stop-bowling-from-frame") {
      const std::string* v = value("--stop-bowling-from-frame");
      long long n = 0;
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 1, 10, n)) {
        error = "--stop-bowling-from-frame must be a frame from 1 to 10, not '" + *v + "'";
        return std::nullopt;
      }
      o.StopBowlingFromFrame = static_cast<int>(n);
    } else if (a == "--sign-in") {
      const std::string* v = value("--sign-in");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--sign-in needs a profile name, not an empty one";
        return std::nullopt;
      }
      o.SignInName = *v;
    } else if (a == "--date") {
      const std::string* v = value("--date");
      if (!v) return std::nullopt;
      o.Date = engine::Date::Parse(*v);
      if (!o.Date || *o.Date < FirstCalendarDay || *o.Date > LastCalendarDay) {
        error = "--date must be a calendar date YYYY-MM-DD from " + FirstCalendarDay.ToString() + " to " +
                LastCalendarDay.ToString() + ", not '" + *v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if ((o.Scene == "AngryBowl" || o.Scene == "SplitsChallenge") && o.Mode != GameMode::SinglePlayer) {
    error = "the " + o.Scene + " scene is played only as SinglePlayer";
    return std::nullopt;
  }
  if (o.Headless && o.Mode == GameMode::OnlineVersus) {
    const int meetings = int(!o.RoomName.empty()) + int(o.IsPublicRoom) + int(o.IsHostingOnNetwork) +
                         int(!o.JoinNetworkCode.empty());
    if (meetings != 1) {
      error = "a headless OnlineVersus game needs one of --room NAME, --public, --host-lan or --join-lan CODE";
      return std::nullopt;
    }
    if (o.SignInName.empty()) {
      error = "a headless OnlineVersus game needs --sign-in NICK (the nickname the opponent sees)";
      return std::nullopt;
    }
  }
  if (!o.RoomName.empty()) {
    // Refused here rather than by the service: every game of a run meets in a room of its own,
    // the second one in NAME-2, so the longest name the run uses is checked too.
    const std::string longest = o.Games == 1 ? o.RoomName : o.RoomName + "-" + std::to_string(o.Games);
    if (std::optional<std::string> problem = rooms::RoomNameProblem(o.RoomName, rooms::Limits{})) {
      error = "--room is refused: " + *problem;
      return std::nullopt;
    }
    if (std::optional<std::string> problem = rooms::RoomNameProblem(longest, rooms::Limits{})) {
      error = "--room is refused: with --games " + std::to_string(o.Games) + " the last game meets in '" + longest +
              "', and " + *problem;
      return std::nullopt;
    }
  }
  if (!o.Headless && o.Mode == GameMode::OnlineVersus && (!o.RoomName.empty() || o.IsPublicRoom) &&
      o.SignInName.empty()) {
    error = "an OnlineVersus game that meets its opponent from the command line needs --sign-in NICK";
    return std::nullopt;
  }
  if (o.Scene == "HundredPin" && o.Mode != GameMode::SinglePlayer && o.Mode != GameMode::DailySeries) {
    error = "the HundredPin scene is played only as SinglePlayer or DailySeries";
    return std::nullopt;
  }
  return o;
}
