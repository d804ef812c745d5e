// The games service of this device: a local profile signs in, and its achievements and
// leaderboard scores are kept in "GamesService.sqlite" in the data folder. State lives in memory
// on the main thread; every change is also queued for a worker thread that writes it, and
// completion callbacks come back through the main-thread queue. A database that cannot be used
// leaves the service working in memory for the run.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/games_service.h"
#include "services/games_service_database.h"
#include "services/main_thread_queue.h"
#include "services/services_config.h"
#include "services/worker_thread.h"

namespace services {

class LocalGamesService final : public IGamesService {
public:
  static constexpr const char* DatabaseFileName = "GamesService.sqlite";
  // How many of a leaderboard's best scores are kept for its screen.
  static constexpr int TopScoreCount = 10;

  // An empty databasePath means DatabaseFileName in the data folder, found at activation.
  explicit LocalGamesService(GamesServiceConfig config = ServicesConfig::Shipped().GamesService,
                             std::filesystem::path databasePath = {},
                             MainThreadQueue& mainThread = MainThreadQueue::Shared());
  ~LocalGamesService() override;

  void Activate() override;
  bool IsSignedIn() const override { return signedInPlayer.has_value(); }
  void SignIn(SignInCallback onDone) override;
  void UnlockAchievement(const std::string& id) override;
  void IncrementAchievement(const std::string& id, int steps, ResultCallback onDone) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId,
                   ResultCallback onDone) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  std::string SignedInPlayerName() const override;

  std::vector<AchievementState> Achievements() const override;
  std::vector<LeaderboardState> Leaderboards() const override;

  // Null restores the defaults: sign in the offered name at once, and log instead of a screen.
  void SetSignInPrompt(SignInPrompt prompt) override;
  void SetScreenPresenter(ScreenPresenter presenter) override;

  // False when the service keeps its state in memory only (no usable database).
  bool IsUsingDatabase() const { return database != nullptr; }
  // Blocks until every queued write has reached the database (tests, shutdown).
  void WaitForPendingWrites();

private:
  struct Progress {
    int Steps = 0;
    bool IsUnlocked = false;
  };
  struct PlayerProgress {
    std::map<std::string, Progress> AchievementsById;
    std::map<std::string, std::vector<LeaderboardScore>> TopScoresById;
  };

  void LoadContents(const GamesServiceDatabase::Contents& contents);
  void FinishSignIn(std::optional<std::string> name);
  std::string OfferedName() const;
  PlayerProgress& SignedInProgress();
  // Queues a write; its result (true in memory) goes to onDone on the main thread.
  void Write(std::function<bool(GamesServiceDatabase&, std::string&)> write, ResultCallback onDone);
  void Reply(ResultCallback onDone, bool success);

  GamesServiceConfig config;
  std::filesystem::path databasePath;
  MainThreadQueue& mainThread;
  SignInPrompt signInPrompt;
  ScreenPresenter screenPresenter;

  bool isActivated = false;
  std::string lastPlayerName;
  std::optional<std::string> signedInPlayer;
  std::map<std::string, PlayerProgress> players;
  bool isPromptOpen = false;
  std::vector<SignInCallback> waitingForSignIn;
  // Lets a sign-in answer that arrives after this service is gone be ignored.
  std::shared_ptr<int> lifetime = std::make_shared<int>(0);

  // Declared before the worker so the worker finishes its writes before the file closes.
  std::unique_ptr<GamesServiceDatabase> database;
  WorkerThread worker;
};

}  // namespace services
