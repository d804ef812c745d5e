#include "app/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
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
#include "engine/ui/button.h"
#include "gameplay/ai_turn.h"
#include "gameplay/game_play_scene_manager.h"
#include "minigames/splits_stage.h"
#include "minigames/stage_file.h"
#include "online/online_versus_lan.h"
#include "online/online_versus_session.h"
#include "records/daily_event_rules.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/record_file.h"
#include "scenes/scene_registry.h"
#include "services/games_service.h"
#include "services/lan_code.h"
#include "services/rooms_client.h"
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

// Games after the first are played again on the game-end screen, as a player does: the same
// scene and players, and with two players the other one bowls first. Daily events go back
// through the menu's way in, which enters the day's event; an online game offers no play-again
// and meets its opponent again.
bool IsPlayedAgainOnTheGameEndScreen(const AppOptions& o) {
  if (o.Scene == "HundredPin") return o.Mode == GameMode::SinglePlayer;
  if (o.Scene != "TenPin") return false;
  return o.Mode == GameMode::SinglePlayer || o.Mode == GameMode::VersusAI || o.Mode == GameMode::AIVersusAI;
}

// Presses the game-end screen's play-again button of the bowling scene shown; false (with a log
// line) when there is no ended game whose button can be pressed.
bool PressPlayAgain() {
  SceneManager* active = GameManager::Instance().ActiveSceneManager;
  if (active == nullptr || active->Kind() != SceneManagerKind::BowlingGame) {
    engine::LogError("No bowling game is shown to play again.");
    return false;
  }
  auto& game = static_cast<GamePlaySceneManager&>(*active);
  const bool isOffered = game.GameEndPlayAgainButton == nullptr || game.GameEndPlayAgainButton->Interactable;
  if (game.State() != GamePlaySceneManagerState::GameEnded || !isOffered) {
    engine::LogError("The game shown has no play-again to press.");
    return false;
  }
  game.OnGameEndPlayAgainButtonClicked();
  return true;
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

// How long a joiner looks for the host of its code on the network.
constexpr double NetworkFindWallSeconds = 30;

// A private match on the local network: hosts one and waits for the opponent, or finds the host
// of the code, trusts its key and joins it. Each failure is one line on standard error.
bool MeetOnNetworkHeadless(const AppOptions& o, OnlineVersusSession& session, RealClockPacer& pacer) {
  OnlineVersusLan& lan = session.Lan();
  bool isStarted = false;
  bool isJoinFailed = false;
  std::string lostReason;
  session.OnGameStartExchangeCompletedWithoutMenu = [&] { isStarted = true; };
  session.OnJoinFailedWithoutMenu = [&](int, const std::string&) { isJoinFailed = true; };
  session.OnDisconnectedWithoutMenu = [&](const std::string& reason) { lostReason = reason; };
  auto meet = [&] {
    return RunOnlineFramesUntil(pacer, OnlineMeetWallSeconds,
                                [&] { return isStarted || isJoinFailed || !lostReason.empty(); }) &&
           isStarted;
  };
  bool ok = false;
  std::string error;
  if (o.IsHostingOnNetwork) {
    std::string code;
    if (!lan.HostOnNetwork(code, error)) {
      std::fprintf(stderr, "sixtyfeet: this device cannot host on the network: %s\n", error.c_str());
    } else {
      std::fprintf(stderr, "sixtyfeet: hosting on this network, code %s\n", code.c_str());
      ok = meet();
    }
  } else if (!lan.StartFindingOnNetwork(error)) {
    std::fprintf(stderr, "sixtyfeet: this device cannot look for hosts on the network: %s\n", error.c_str());
  } else {
    std::optional<services::LanFoundHost> found;
    RunOnlineFramesUntil(pacer, NetworkFindWallSeconds, [&] {
      for (const services::LanFoundHost& host : lan.HostsOnNetwork()) {
        if (services::IsLanCodeOfKey(o.JoinNetworkCode, host.Advert.Key)) found = host;
      }
      return found.has_value();
    });
    if (!found) {
      std::fprintf(stderr, "sixtyfeet: no host with the code %s answered on this network within %d s\n",
                   o.JoinNetworkCode.c_str(), int(NetworkFindWallSeconds));
    } else if (lan.TrustOfHost(*found) == services::LanHostPins::Trust::KeyDiffers) {
      std::fprintf(stderr, "sixtyfeet: refused: the key of \"%s\" at %s (code %s) is not the one trusted for that name\n",
                   found->Advert.Nickname.c_str(), found->Address.c_str(), found->Code.c_str());
    } else {
      std::fprintf(stderr, "sixtyfeet: found \"%s\" at %s with the code %s; joining\n", found->Advert.Nickname.c_str(),
                   found->Address.c_str(), found->Code.c_str());
      ok = lan.JoinHostOnNetwork(*found) && meet();
    }
  }
  if (!ok && !lostReason.empty()) {
    std::fprintf(stderr, "sixtyfeet: the match on this network failed: %s\n", lostReason.c_str());
  } else if (!ok && isJoinFailed) {
    std::fprintf(stderr, "sixtyfeet: the host's room could not be joined (full or closed)\n");
  }
  session.OnGameStartExchangeCompletedWithoutMenu = nullptr;
  session.OnJoinFailedWithoutMenu = nullptr;
  session.OnDisconnectedWithoutMenu = nullptr;
  return ok;
}

// Connects, meets the other player in the game's room and completes the game-start exchange.
bool MeetOnlineOpponentHeadless(const AppOptions& o, int game, RealClockPacer& pacer) {
  GameManager& gm = GameManager::Instance();
  if (gm.OnlineVersus == nullptr) {
    engine::LogError("This version has no online service (online play is switched off in its settings).");
    return false;
  }
  OnlineVersusSession& session = *gm.OnlineVersus;
  if (o.IsHostingOnNetwork || !o.JoinNetworkCode.empty()) return MeetOnNetworkHeadless(o, session, pacer);
  session.ConnectOnlineVersusMasterServer();
  // Until connected, or until the client names why it is not.
  const bool isReady = RunOnlineFramesUntil(pacer, OnlineConnectWallSeconds, [&] {
    return session.IsConnectedAndReady() || session.Client().LastDisconnect().Cause != services::RoomsFailure::None;
  }) && session.IsConnectedAndReady();
  if (!isReady) {
    const std::string why = services::DescribeForPlayer(session.Client().LastDisconnect());
    engine::LogError(why.empty() ? "The room service did not answer within " + std::to_string(int(OnlineConnectWallSeconds)) + " s."
                                 : "Online play cannot start: " + why);
    return false;
  }
  bool isStarted = false;
  std::optional<std::string> refusal;
  session.OnGameStartExchangeCompletedWithoutMenu = [&] { isStarted = true; };
  // A refusal is the service's answer, not a delay: it ends the meeting at once, in one line.
  session.OnJoinFailedWithoutMenu = [&](int code, const std::string& message) {
    refusal = message + " (code " + std::to_string(code) + ")";
  };
  // Each game of a series meets in a room of its own, so a room left over from the last game
  // (still holding the slower player) is never in the way.
  const std::string room = game == 1 ? o.RoomName : o.RoomName + "-" + std::to_string(game);
  if (o.IsPublicRoom) session.ConnectOnlineVersusPublicRoom();
  else session.ConnectOnlineVersusPrivateRoom(room);
  bool ok = RunOnlineFramesUntil(pacer, OnlineMeetWallSeconds, [&] { return isStarted || refusal; });
  session.OnGameStartExchangeCompletedWithoutMenu = nullptr;
  session.OnJoinFailedWithoutMenu = nullptr;
  if (refusal) {
    const std::string where = o.IsPublicRoom ? std::string("a public room") : "the room '" + room + "'";
    std::fprintf(stderr, "sixtyfeet: the room service refused to let this game join %s: %s\n", where.c_str(),
                 refusal->c_str());
    return false;
  }
  if (!ok) engine::LogError("No opponent completed the game-start exchange within " + std::to_string(int(OnlineMeetWallSeconds)) + " s.");
  return ok;
}

// Why a stage mini-game's files cannot be played (the scene would show its cannot-start page and
// a headless game would never end), or nothing.
std::optional<std::string> MiniGameCannotStartReason(const std::string& scene) {
  std::string error;
  if (scene == "AngryBowl" && !AngryBowl::LoadGameData("stages/angrybowl", error)) return error;
  if (scene == "SplitsChallenge" && !SplitsChallenge::LoadGameData("stages/splits/game.json", error)) return error;
  return std::nullopt;
}

}  // namespace

bool MeetOnlineOpponentFromCommandLine(const AppOptions& o) {
  if (!o.SignInName.empty()) SignInHeadless(o.SignInName);
  RealClockPacer pacer(o.Speed);
  return MeetOnlineOpponentHeadless(o, 1, pacer);
}

namespace {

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
  if (std::optional<std::string> why = MiniGameCannotStartReason(o.Scene)) {
    std::fprintf(stderr, "sixtyfeet: the %s mini-game cannot start: %s\n", o.Scene.c_str(), why->c_str());
    return 1;
  }
  engine::Engine& engine = engine::Engine::Instance();
  RegisterScenes(engine);
  GameManager::SetServicesHooks(std::make_unique<OutsideServicesHooks>());
  GameManager& gm = GameManager::Instance();
  gm.IsAutoplay = o.Autoplay;
  gm.AutoplayStopsFromFrame = o.StopBowlingFromFrame;
  gm.IsShotsReported = o.Shots;
  // A headless run is a tool's run: nobody comes back to its games, and its saves stay as they were.
  gm.IsGameInProgressSaved = false;
  if (!o.SignInName.empty()) SignInHeadless(o.SignInName);
  // A run given no seed keeps the game manager's: the local time's ticks, low 32 bits. It is
  // reported with every game, so --seed replays the run.
  const std::uint32_t seed = o.Seed.value_or(engine::Clock::TickSeed());
  engine::Random::Shared().Seed(seed);
  gm.PinSpottingSeed = seed;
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
    if (game == 1 || !IsPlayedAgainOnTheGameEndScreen(o)) {
      StartConfiguredGame(o);
    } else if (!PressPlayAgain()) {
      GameManager::DestroyInstance();
      engine.Reset();
      return 1;
    }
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
      gm.SetIsOnlineVersusRemotePlayerConnected(false);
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
