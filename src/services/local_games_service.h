// The games service of this device: a local profile signs in, and its achievements and
// leaderboard scores are kept in "GamesService.sqlite" in the data folder. State lives in memory
// on the main thread; every change is also queued for a worker thread that writes it, and
// completion callbacks come back through the main-thread queue. A write that finds the file
// locked by another copy of the game waits in a bounded queue and is retried, in order, until it
// lands. A database that cannot be used leaves the service working in memory for the run.
#pragma once
#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/games_service.h"
#include "services/games_service_database.h"
#include "services/main_thread_queue.h"
#include "services/services_config.h"
#include "services/tracked_ball_store.h"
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
                             MainThreadQueue& mainThread = MainThreadQueue::Shared(),
                             GamesStoreLimits limits = {});
  ~LocalGamesService() override;

  void Activate() override;
  bool IsSignedIn() const override { return signedInPlayer.has_value(); }
  void SignIn(SignInCallback onDone) override;
  void OfferSignIn(SignInCallback onDone) override;
  // The player declined the offered sign-in and has not signed in since.
  bool IsSignInDeclined() const { return isSignInDeclined; }
  void UnlockAchievement(const std::string& id) override;
  void IncrementAchievement(const std::string& id, int steps, ResultCallback onDone) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId,
                   ResultCallback onDone) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  std::string SignedInPlayerName() const override;

  std::vector<AchievementState> Achievements() const override;
  std::vector<LeaderboardState> Leaderboards() const override;
  void AddTrackedBall(const TrackedBall& ball) override;
  std::vector<TrackedBall> TrackedBalls() const override;

  // Null restores the defaults: sign in the offered name at once, and log instead of a screen.
  std::size_t Close() override;
  void SetSignInPrompt(SignInPrompt prompt) override;
  void SetScreenPresenter(ScreenPresenter presenter) override;

  // False when the service keeps its state in memory only (no usable database). True also while
  // another copy's lock keeps the file from opening: the service opens it once it is free.
  bool IsUsingDatabase() const { return hasDatabase; }
  // Blocks until every queued write has reached the database (tests). While another connection
  // keeps the file locked this waits for it.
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

  // Takes in what the file holds. A file opened late (it was locked at activation) adds to what
  // this run has already changed in memory.
  void LoadContents(const GamesServiceDatabase::Contents& contents, bool isAddedToThisRun = false);
  void FinishSignIn(std::optional<std::string> name);
  void AskToSignIn(SignInCallback onDone, bool isOffered);
  void RememberSignInDeclined(bool isDeclined);
  std::string OfferedName() const;
  PlayerProgress& SignedInProgress();
  using DatabaseWrite = std::function<bool(GamesServiceDatabase&, std::string&)>;
  struct QueuedWrite {
    DatabaseWrite Apply;
    ResultCallback OnDone;
  };
  // Queues a write; its result (true in memory) goes to onDone on the main thread.
  void Write(DatabaseWrite write, ResultCallback onDone);
  void Reply(ResultCallback onDone, bool success);
  // Worker thread only: queue a write behind any that wait for the lock, and write what can be.
  void EnqueueOnWorker(QueuedWrite write);
  void FlushOnWorker();
  // Worker thread only: opens a file that was locked at activation, reads it into the service
  // (on the main thread) and writes what waited; tries again while the lock lasts.
  void OpenOnWorker();
  // Worker thread only: every waiting write fails (its onDone hears false).
  void FailWaitingWrites();

  GamesServiceConfig config;
  std::filesystem::path databasePath;
  MainThreadQueue& mainThread;
  GamesStoreLimits limits;
  SignInPrompt signInPrompt;
  ScreenPresenter screenPresenter;

  bool isActivated = false;
  // Main thread: a database is open, or will be once another copy's lock is gone.
  bool hasDatabase = false;
  std::string lastPlayerName;
  std::optional<std::string> signedInPlayer;
  std::map<std::string, PlayerProgress> players;
  bool isPromptOpen = false;
  bool isSignInDeclined = false;
  // The open prompt was offered by the game (OfferSignIn), not asked for by the player: only
  // then does "Not Now" stop further offers.
  bool isPromptOffered = false;
  std::vector<SignInCallback> waitingForSignIn;
  // Lets a sign-in answer that arrives after this service is gone be ignored.
  std::shared_ptr<int> lifetime = std::make_shared<int>(0);

  // Kept in TrackedBallStore::FileName beside the database; written on the worker thread.
  TrackedBallStore trackedBalls;
  bool isTrackedBallsCopyAsideDue = false;  // worker thread only once activated

  // Declared before the worker so the worker finishes its writes before the file closes.
  std::unique_ptr<GamesServiceDatabase> database;
  // Worker thread only: the writes waiting for another connection's lock, oldest first.
  std::deque<QueuedWrite> waitingWrites;
  bool isLockLogged = false;
  // Worker thread only: a file locked at activation could not be opened after all.
  bool isOpenAbandoned = false;
  // Set by the destructor: the last retry gives up instead of waiting on.
  std::atomic<bool> isClosing{false};
  std::atomic<std::size_t> lostWrites{0};
  WorkerThread worker;
};

}  // namespace services
