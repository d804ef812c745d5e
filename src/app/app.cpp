#include "app/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/outside_services_hooks.h"
#include "app/window_app.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/storage.h"
#include "gameplay/ai_turn.h"
#include "online/online_versus_session.h"
#include "records/daily_event_rules.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/record_file.h"
#include "scenes/scene_registry.h"
#include "services/games_service.h"
#include "services/services_config.h"
#include "session/game_manager.h"

namespace sixtyfeet {
namespace {

// A game that has not ended after this much simulated time is stuck.
constexpr double MaxSimulatedSecondsPerGame = 4 * 3600.0;
}  // namespace

void StartConfiguredGame(const AppOptions& o) {
  GameManager& gm = GameManager::Instance();
  if (o.Scene == "AngryBowl") {
    gm.StartAngryBowlGame();
    return;
  }
  if (o.Scene == "SplitsChallenge") {
    gm.StartSplitsChallengeGame();
    return;
  }
  if (o.Scene == "HundredPin") {
    if (o.Mode == GameMode::DailySeries) gm.StartHundredPinDailySeriesGame();
    else gm.StartHundredPinSinglePlayerGame();
    return;
  }
  switch (o.Mode) {
    case GameMode::SinglePlayer: gm.StartTenPinSinglePlayerGame(); break;
    case GameMode::VersusAI: gm.StartTenPinVersusAIGame(o.Difficulty); break;
    case GameMode::AIVersusAI: gm.StartTenPinAIVersusAIGame(o.Difficulty); break;
    case GameMode::DailyTournament: gm.StartTenPinDailyTournamentGame(); break;
    case GameMode::DailySeries: gm.StartTenPinDailySeriesGame(); break;
    case GameMode::OnlineVersus: gm.StartTenPinOnlineVersusGame(); break;
  }
}

namespace {

// Another copy of the game already plays on this data folder: this one plays on but saves
// nothing, so neither overwrites what the other saved.
void PrepareFolders(const AppOptions& o) {
  if (!o.DataDir.empty()) engine::Storage::SetDataFolder(o.DataDir);
  engine::SetLogFile(engine::Storage::DataFolder() / "sixtyfeet.log");
  if (o.Date) engine::Clock::SetFixedToday(o.Date);
  if (engine::Storage::LockDataFolder() == engine::Storage::FolderLock::HeldByOther) {
    SetRecordSavingEnabled(false);
    engine::LogError("Another copy of the game is using the data folder " + engine::Storage::DataFolder().string() +
                     "; this one saves nothing.");
  }
  if (!o.RoomsServer.empty()) services::ServicesConfig::OverrideRoomsServer(o.RoomsServer, o.RoomsKey);
}

// Signs a named local profile in without asking anything, and waits for the answer.
void SignInHeadless(const std::string& name) {
  auto& games = services::GamesService::Instance();
  games.SetSignInPrompt([name](const std::string&, std::function<void(std::optional<std::string>)> done) {
    done(name);
  });
  bool answered = false;
  games.SignIn([&](services::SignInStatus status) {
    answered = true;
    if (status != services::SignInStatus::Success) {
      engine::LogError("The local profile \"" + name + "\" could not be signed in.");
    }
  });
  for (int frame = 0; frame < 600 && !answered; ++frame) {
    engine::Engine::Instance().RunFrame(1.0f / 60.0f);
  }
}

// Each headless daily game enters the day's event as the main menu would: the day rules first,
// then the entry. Returns false (with the status on stderr) when the event is closed today or
// has just been finished.
bool EnterDailyEventHeadless(const AppOptions& o, int gamesPlayed) {
  GameManager& gm = GameManager::Instance();
  DailyEventState state;
  if (o.Mode == GameMode::DailyTournament) {
    state = ApplyDayRules(gm.DailyTournamentStatus());
    if (state.IsEntryAllowed) EnterDailyEvent(gm.DailyTournamentStatus());
  } else if (o.Scene == "HundredPin") {
    state = ApplyDayRules(gm.HundredPinGameDailySeriesStatus());
    if (state.IsEntryAllowed) EnterDailyEvent(gm.HundredPinGameDailySeriesStatus());
  } else {
    state = ApplyDayRules(gm.TenPinGameDailySeriesStatus());
    if (state.IsEntryAllowed) EnterDailyEvent(gm.TenPinGameDailySeriesStatus());
  }
  if (!state.IsEntryAllowed) {
    const char* event = o.Mode == GameMode::DailyTournament ? "daily tournament" : "daily series";
    std::fprintf(stderr, "sixtyfeet: the %s of %s is closed after %d game%s of this run: %s\n", event,
                 engine::Clock::Today().ToString().c_str(), gamesPlayed, gamesPlayed == 1 ? "" : "s",
                 state.StatusText.c_str());
  }
  return state.IsEntryAllowed;
}

// Holds a headless online game to the real clock (sped up by --speed): the other device and the
// network run in real time, so the simulation must not race ahead of them.
class RealClockPacer {
public:
  explicit RealClockPacer(int speed) : speed(speed), wallStart(std::chrono::steady_clock::now()) {}
  void AfterFrame(double simulatedSeconds) {
    simulated += simulatedSeconds;
    const auto due = wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(simulated / speed));
    std::this_thread::sleep_until(due);
  }

private:
  int speed;
  std::chrono::steady_clock::time_point wallStart;
  double simulated = 0;
};

constexpr float HeadlessFrameSeconds = 1.0f / 60.0f;
// Wall-clock limits of the meeting in a headless online game.
constexpr double OnlineConnectWallSeconds = 15;
constexpr double OnlineMeetWallSeconds = 120;
// After the last shot, the result still on its way to the other device gets this long
// (simulated) before this device quits the game and disconnects.
constexpr double OnlineQuitDelaySeconds = 1;

// Runs paced frames until done() or the wall-clock limit; false on the limit.
bool RunOnlineFramesUntil(RealClockPacer& pacer, double wallLimitSeconds, const std::function<bool()>& done) {
  engine::Engine& engine = engine::Engine::Instance();
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > wallLimitSeconds) return false;
    engine.RunFrame(HeadlessFrameSeconds);
    pacer.AfterFrame(HeadlessFrameSeconds);
  }
  return true;
}

// Connects, meets the other player in the game's room and completes the game-start exchange.
bool MeetOnlineOpponentHeadless(const AppOptions& o, int game, RealClockPacer& pacer) {
  GameManager& gm = GameManager::Instance();
  if (gm.OnlineVersus == nullptr) {
    engine::LogError("Online play is not available in this build.");
    return false;
  }
  OnlineVersusSession& session = *gm.OnlineVersus;
  session.ConnectOnlineVersusMasterServer();
  if (!RunOnlineFramesUntil(pacer, OnlineConnectWallSeconds, [&] { return session.IsConnectedAndReady(); })) {
    engine::LogError("The room service did not answer within " + std::to_string(int(OnlineConnectWallSeconds)) + " s.");
    return false;
  }
  bool isStarted = false;
  bool isJoinFailed = false;
  session.OnGameStartExchangeCompletedWithoutMenu = [&] { isStarted = true; };
  session.OnJoinFailedWithoutMenu = [&] { isJoinFailed = true; };
  // Each game of a series meets in a room of its own, so a room left over from the last game
  // (still holding the slower player) is never in the way.
  const std::string room = game == 1 ? o.RoomName : o.RoomName + "-" + std::to_string(game);
  auto join = [&] {
    isJoinFailed = false;
    if (o.IsPublicRoom) session.ConnectOnlineVersusPublicRoom();
    else session.ConnectOnlineVersusPrivateRoom(room);
  };
  join();
  const auto start = std::chrono::steady_clock::now();
  bool ok = RunOnlineFramesUntil(pacer, OnlineMeetWallSeconds, [&] {
    if (isJoinFailed && std::chrono::steady_clock::now() - start < std::chrono::seconds(int(OnlineMeetWallSeconds))) {
      engine::LogInfo("Joining the room failed; trying again.");
      join();
    }
    return isStarted;
  });
  session.OnGameStartExchangeCompletedWithoutMenu = nullptr;
  session.OnJoinFailedWithoutMenu = nullptr;
  if (!ok) engine::LogError("No opponent completed the game-start exchange within " + std::to_string(int(OnlineMeetWallSeconds)) + " s.");
  return ok;
}

int RunHeadless(const AppOptions& o) {
  const bool needsComputer = o.Mode == GameMode::VersusAI || o.Mode == GameMode::AIVersusAI ||
                             o.Mode == GameMode::DailyTournament;
  if (needsComputer && !IsComputerOpponentAvailable()) {
    std::fprintf(stderr, "sixtyfeet: this build has no computer opponent, so %s cannot be played\n",
                 o.Mode == GameMode::VersusAI ? "VersusAI" : o.Mode == GameMode::AIVersusAI ? "AIVersusAI" : "DailyTournament");
    return 2;
  }
  if (!o.Autoplay && o.Mode != GameMode::AIVersusAI) {
    std::fprintf(stderr, "sixtyfeet: a headless %s game needs --autoplay to bowl the human's balls\n",
                 o.Mode == GameMode::VersusAI ? "VersusAI" : "human");
    return 2;
  }
  PrepareFolders(o);
  engine::Engine& engine = engine::Engine::Instance();
  RegisterScenes(engine);
  GameManager::SetServicesHooks(std::make_unique<OutsideServicesHooks>());
  GameManager& gm = GameManager::Instance();
  gm.IsAutoplay = o.Autoplay;
  gm.AutoplayStopsFromFrame = o.StopBowlingFromFrame;
  gm.IsShotsReported = o.Shots;
  if (!o.SignInName.empty()) SignInHeadless(o.SignInName);
  // A run given no seed keeps the game manager's: the local time's ticks, low 32 bits. It is
  // reported with every game, so --seed replays the run.
  const std::uint32_t seed = o.Seed.value_or(engine::Clock::TickSeed());
  engine::Random::Shared().Seed(seed);
  const bool isDaily = o.Mode == GameMode::DailySeries || o.Mode == GameMode::DailyTournament;
  const int saveFailuresBefore = RecordSaveFailureCount();

  int finished = 0;
  double gameStartSim = 0;
  auto wallStart = std::chrono::steady_clock::now();
  gm.OnGameSummary = [&](const std::string& summaryJson) {
    nlohmann::ordered_json summary = nlohmann::ordered_json::parse(summaryJson, nullptr, false);
    if (summary.is_discarded() || !summary.is_object()) summary = nlohmann::ordered_json::object();
    ++finished;
    // Keys in the documented order: scene, mode, game, seed, then the game's own summary.
    nlohmann::ordered_json line;
    line["scene"] = o.Scene;
    // The stage mini-games have no mode of play to report.
    if (summary.contains("mode")) line["mode"] = summary.value("mode", std::string());
    line["game"] = finished;
    line["seed"] = seed;
    for (auto& [key, value] : summary.items()) {
      if (key != "mode") line[key] = value;
    }
    line["sim_seconds"] = engine.GetTime().RealTimeSinceStartup - gameStartSim;
    line["wall_seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
  };

  const bool isOnline = o.Mode == GameMode::OnlineVersus;
  RealClockPacer pacer(o.Speed);
  for (int game = 1; game <= o.Games; ++game) {
    if (isDaily && !EnterDailyEventHeadless(o, game - 1)) {
      GameManager::DestroyInstance();
      engine.Reset();
      return 1;
    }
    engine::LogInfo("Headless game " + std::to_string(game) + " of " + std::to_string(o.Games));
    if (isOnline && !MeetOnlineOpponentHeadless(o, game, pacer)) {
      GameManager::DestroyInstance();
      engine.Reset();
      return 1;
    }
    gameStartSim = engine.GetTime().RealTimeSinceStartup;
    wallStart = std::chrono::steady_clock::now();
    StartConfiguredGame(o);
    while (finished < game && !engine.IsQuitting()) {
      engine.RunFrame(HeadlessFrameSeconds);
      if (isOnline) pacer.AfterFrame(HeadlessFrameSeconds);
      if (engine.GetTime().RealTimeSinceStartup - gameStartSim > MaxSimulatedSecondsPerGame) {
        engine::LogError("Game " + std::to_string(game) + " did not end within " +
                         std::to_string(static_cast<int>(MaxSimulatedSecondsPerGame)) + " simulated seconds.");
        GameManager::DestroyInstance();
        engine.Reset();
        return 1;
      }
    }
    if (finished < game) {
      engine::LogError("The " + o.Scene + " scene stopped before game " + std::to_string(game) + " ended.");
      GameManager::DestroyInstance();
      engine.Reset();
      return 1;
    }
    if (isOnline) {
      // As the game-end quit button does: disconnect once the last result has gone out.
      const double quitAt = engine.GetTime().RealTimeSinceStartup + OnlineQuitDelaySeconds;
      RunOnlineFramesUntil(pacer, OnlineConnectWallSeconds,
                           [&] { return engine.GetTime().RealTimeSinceStartup >= quitAt; });
      gm.OnlineVersus->DisconnectOnlineVersusMasterServer();
      gm.IsOnlineVersusRemotePlayerConnected = false;
    }
  }
  GameManager::DestroyInstance();
  engine.Reset();
  if (!IsRecordSavingEnabled()) return 1;  // said at the start: another copy holds the folder
  if (const std::size_t lost = services::GamesService::Instance().Close(); lost > 0) {
    std::fprintf(stderr, "sixtyfeet: %zu change%s to the games service could not be written (another copy held its file)\n",
                 lost, lost == 1 ? "" : "s");
    return 1;
  }
  if (const int failed = RecordSaveFailureCount() - saveFailuresBefore; failed > 0) {
    std::fprintf(stderr, "sixtyfeet: %d save%s to %s failed, so this run's records are not kept\n", failed,
                 failed == 1 ? "" : "s", engine::Storage::DataFolder().string().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int RunApp(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseAppOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "sixtyfeet: %s (see sixtyfeet --help)\n", error.c_str());
    return 2;
  }
  if (options->Help) {
    std::fputs(AppUsage(), stdout);
    return 0;
  }
  if (options->Headless) {
    return RunHeadless(*options);
  }
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "sixtyfeet: no display found, so the game window cannot open.\n"
                 "Run it without a window instead, e.g.:\n"
                 "  sixtyfeet --headless --scene TenPin --mode SinglePlayer --autoplay --games 1\n"
                 "  sixtyfeet --headless --scene HundredPin --mode SinglePlayer --autoplay\n"
                 "(see sixtyfeet --help)\n");
    return 1;
  }
  PrepareFolders(*options);
  return RunWindowed(*options);
}

}  // namespace sixtyfeet
