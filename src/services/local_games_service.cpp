#include "services/local_games_service.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/log.h"
#include "engine/storage.h"

namespace services {
namespace {

std::string Trimmed(const std::string& text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return {};
  }
  auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Keeps the list best first and at most TopScoreCount long; a tie goes after the earlier score.
void InsertTopScore(std::vector<LeaderboardScore>& top, const LeaderboardScore& entry) {
  auto at = std::find_if(top.begin(), top.end(),
                         [&](const LeaderboardScore& s) { return s.Score < entry.Score; });
  top.insert(at, entry);
  if (top.size() > static_cast<std::size_t>(LocalGamesService::TopScoreCount)) {
    top.pop_back();
  }
}

}  // namespace

LocalGamesService::LocalGamesService(GamesServiceConfig config_, std::filesystem::path databasePath_,
                                     MainThreadQueue& mainThread_, GamesStoreLimits limits_)
    : config(std::move(config_)), databasePath(std::move(databasePath_)), mainThread(mainThread_),
      limits(limits_) {
  SetSignInPrompt(nullptr);
  SetScreenPresenter(nullptr);
}

namespace {
// What SQLite says when another connection holds the lock past the busy wait.
bool IsLockedError(const std::string& error) { return error.find(sqlite3_errstr(SQLITE_BUSY)) != std::string::npos; }

void LogUnusable(const std::filesystem::path& path, const std::string& error) {
  engine::LogError("The games-service database " + path.string() + " cannot be used (" + error +
                   "); achievements and scores are kept in memory for this run.");
}

void LogRepaired(const std::filesystem::path& path, const std::string& repaired) {
  if (!repaired.empty()) engine::LogError("The games-service database " + path.string() + " was damaged and " + repaired + ".");
}
}  // namespace

LocalGamesService::~LocalGamesService() { Close(); }

std::size_t LocalGamesService::Close() {
  if (!hasDatabase) {
    return 0;
  }
  // One last round of attempts for writes still waiting for the lock; then the run ends.
  hasDatabase = false;
  isClosing = true;
  worker.Post([this] { FlushOnWorker(); });
  worker.WaitUntilIdle();
  if (lostWrites > 0) {
    engine::LogError("The games-service database " + databasePath.string() + " stayed locked: " +
                     std::to_string(lostWrites.load()) +
                     " changes could not be written and are lost when the game closes.");
  }
  return lostWrites;
}

void LocalGamesService::Activate() {
  if (isActivated) {
    return;
  }
  isActivated = true;
  if (databasePath.empty()) {
    databasePath = engine::Storage::DataFolder() / DatabaseFileName;
  }
  // The tracked balls live in a file of their own: a database that cannot be used keeps them.
  trackedBalls = TrackedBallStore(databasePath.parent_path() / TrackedBallStore::FileName);
  trackedBalls.Load();
  isTrackedBallsCopyAsideDue = trackedBalls.IsCopyAsideDue();
  GamesServiceDatabase::Contents contents;
  std::string error;
  database = GamesServiceDatabase::Open(databasePath, TopScoreCount, limits, contents, error);
  if (database == nullptr && IsLockedError(error)) {
    // Another copy of the game holds the file: this run's changes wait for it and are written,
    // with what the file holds read in, as soon as it is free.
    hasDatabase = true;
    engine::LogError("The games-service database " + databasePath.string() + " is locked (" + error +
                     "); it is opened when it is free, and this run's changes wait for it.");
    worker.Post([this] { OpenOnWorker(); });
    return;
  }
  if (database == nullptr) {
    // The file is left as it is: it may still be readable by a later version or by hand.
    LogUnusable(databasePath, error);
    return;
  }
  hasDatabase = true;
  LogRepaired(databasePath, contents.Repaired);
  LoadContents(contents);
}

void LocalGamesService::OpenOnWorker() {
  const auto started = std::chrono::steady_clock::now();
  GamesServiceDatabase::Contents contents;
  std::string error;
  database = GamesServiceDatabase::Open(databasePath, TopScoreCount, limits, contents, error);
  if (database == nullptr) {
    if (isClosing) {
      lostWrites += waitingWrites.size();
      waitingWrites.clear();
      isOpenAbandoned = true;
      return;
    }
    if (IsLockedError(error)) {
      // Each try waits in SQLite's busy handler; a short one still leaves a pause between tries.
      std::this_thread::sleep_until(started + std::chrono::milliseconds(100));
      worker.Post([this] { OpenOnWorker(); });
      return;
    }
    isOpenAbandoned = true;
    mainThread.Post([path = databasePath, error] { LogUnusable(path, error); });
    FailWaitingWrites();
    return;
  }
  mainThread.Post([this, alive = std::weak_ptr<int>(lifetime), contents = std::move(contents)] {
    if (alive.expired()) return;
    LogRepaired(databasePath, contents.Repaired);
    LoadContents(contents, true);
    engine::LogInfo("The games-service database " + databasePath.string() +
                    " is free again; the waiting changes are written.");
  });
  FlushOnWorker();
}

void LocalGamesService::FailWaitingWrites() {
  for (QueuedWrite& write : waitingWrites) {
    if (write.OnDone) mainThread.Post([onDone = std::move(write.OnDone)] { onDone(false); });
  }
  waitingWrites.clear();
}

void LocalGamesService::LoadContents(const GamesServiceDatabase::Contents& contents, bool isAddedToThisRun) {
  if (contents.LastPlayer && IsValidPlayerName(*contents.LastPlayer) && (!isAddedToThisRun || lastPlayerName.empty())) {
    lastPlayerName = *contents.LastPlayer;
  }
  // A file opened late does not undo what this run's player chose meanwhile.
  if (!isAddedToThisRun) isSignInDeclined = contents.IsSignInDeclined;
  for (const auto& stored : contents.Achievements) {
    const AchievementConfig* achievement = config.FindAchievementById(stored.Id);
    if (achievement == nullptr) {
      continue;  // retired from the configuration; the row stays in the file
    }
    Progress progress;
    progress.IsUnlocked = stored.IsUnlocked;
    if (achievement->IsIncremental()) {
      progress.Steps = std::clamp(stored.Steps, 0, achievement->TotalSteps);
      progress.IsUnlocked = progress.IsUnlocked || progress.Steps >= achievement->TotalSteps;
      if (progress.IsUnlocked) {
        progress.Steps = achievement->TotalSteps;
      }
    }
    auto& progressById = players[stored.Player].AchievementsById;
    auto made = progressById.find(stored.Id);
    if (isAddedToThisRun && made != progressById.end()) {
      // Progress made while the file was locked counted from nothing: it adds to what was stored,
      // and the sum is written over the smaller figure the run has queued.
      const int total = achievement->IsIncremental() ? achievement->TotalSteps : 0;
      progress.Steps = achievement->IsIncremental() ? std::min(total, progress.Steps + made->second.Steps) : 0;
      progress.IsUnlocked = progress.IsUnlocked || made->second.IsUnlocked || (total > 0 && progress.Steps >= total);
      GamesServiceDatabase::StoredAchievement row{stored.Player, stored.Id, progress.Steps, progress.IsUnlocked};
      Write([row](GamesServiceDatabase& db, std::string& error) { return db.SaveAchievement(row, error); },
            nullptr);
    }
    progressById[stored.Id] = progress;
  }
  for (const auto& stored : contents.TopScores) {
    if (config.FindLeaderboardById(stored.LeaderboardId) == nullptr) {
      continue;
    }
    InsertTopScore(players[stored.Player].TopScoresById[stored.LeaderboardId],
                   {stored.Score, stored.ReportedOn});
  }
}

std::string LocalGamesService::OfferedName() const {
  return lastPlayerName.empty() ? config.DefaultPlayerName : lastPlayerName;
}

void LocalGamesService::SignIn(SignInCallback onDone) { AskToSignIn(std::move(onDone), false); }

void LocalGamesService::OfferSignIn(SignInCallback onDone) {
  Activate();
  if (!IsSignedIn() && isSignInDeclined && !isPromptOpen) {
    if (onDone) mainThread.Post([onDone = std::move(onDone)] { onDone(SignInStatus::Canceled); });
    return;
  }
  AskToSignIn(std::move(onDone), true);
}

void LocalGamesService::AskToSignIn(SignInCallback onDone, bool isOffered) {
  Activate();
  if (IsSignedIn()) {
    if (onDone) {
      mainThread.Post([onDone = std::move(onDone)] { onDone(SignInStatus::Success); });
    }
    return;
  }
  if (onDone) {
    waitingForSignIn.push_back(std::move(onDone));
  }
  if (isPromptOpen) {
    // The open prompt answers every caller; once the player has asked, it is theirs.
    if (!isOffered) isPromptOffered = false;
    return;
  }
  isPromptOpen = true;
  isPromptOffered = isOffered;
  auto answered = std::make_shared<bool>(false);
  std::weak_ptr<int> alive = lifetime;
  signInPrompt(OfferedName(), [this, alive, answered](std::optional<std::string> name) {
    if (alive.expired()) {
      return;
    }
    if (*answered) {
      engine::LogError("The sign-in prompt answered twice; the second answer is ignored.");
      return;
    }
    *answered = true;
    FinishSignIn(std::move(name));
  });
}

void LocalGamesService::RememberSignInDeclined(bool isDeclined) {
  if (isSignInDeclined == isDeclined) return;
  isSignInDeclined = isDeclined;
  Write([isDeclined](GamesServiceDatabase& db, std::string& error) { return db.SaveSignInDeclined(isDeclined, error); },
        nullptr);
}

void LocalGamesService::FinishSignIn(std::optional<std::string> name) {
  isPromptOpen = false;
  const bool wasOffered = isPromptOffered;
  isPromptOffered = false;
  // "Not Now" to an offer is remembered; turning down a sign-in the player asked for is not a
  // wish to be left alone, and changes nothing.
  if (!name && wasOffered) RememberSignInDeclined(true);
  SignInStatus status = SignInStatus::Canceled;
  if (name) {
    std::string trimmed = Trimmed(*name);
    if (IsValidPlayerName(trimmed)) {
      signedInPlayer = trimmed;
      status = SignInStatus::Success;
      RememberSignInDeclined(false);
      if (trimmed != lastPlayerName) {
        lastPlayerName = trimmed;
        Write([trimmed](GamesServiceDatabase& db, std::string& error) {
          return db.SaveLastPlayer(trimmed, error);
        }, nullptr);
      }
      engine::LogInfo("Signed in to the games service as " + trimmed + ".");
    } else {
      status = SignInStatus::Failed;
      engine::LogError("Sign-in refused: a profile name needs 1 to " +
                       std::to_string(MaxPlayerNameBytes) +
                       " bytes and no control characters.");
    }
  }
  auto callbacks = std::move(waitingForSignIn);
  waitingForSignIn.clear();
  for (auto& callback : callbacks) {
    mainThread.Post([callback = std::move(callback), status] { callback(status); });
  }
}

std::string LocalGamesService::SignedInPlayerName() const {
  return signedInPlayer.value_or(std::string());
}

LocalGamesService::PlayerProgress& LocalGamesService::SignedInProgress() {
  return players[*signedInPlayer];
}

void LocalGamesService::UnlockAchievement(const std::string& id) {
  if (!IsSignedIn()) {
    return;
  }
  const AchievementConfig* achievement = config.FindAchievementById(id);
  if (achievement == nullptr) {
    engine::LogError("Unlock of an unknown achievement id \"" + id + "\" ignored.");
    return;
  }
  Progress& progress = SignedInProgress().AchievementsById[id];
  if (progress.IsUnlocked) {
    return;  // unlocking again changes nothing, as on any games service
  }
  progress.IsUnlocked = true;
  progress.Steps = achievement->TotalSteps;
  GamesServiceDatabase::StoredAchievement row{*signedInPlayer, id, progress.Steps, true};
  Write([row](GamesServiceDatabase& db, std::string& error) { return db.SaveAchievement(row, error); },
        nullptr);
  engine::LogInfo("Achievement unlocked: " + achievement->Key + ".");
}

void LocalGamesService::IncrementAchievement(const std::string& id, int steps,
                                             ResultCallback onDone) {
  if (!IsSignedIn()) {
    Reply(std::move(onDone), false);
    return;
  }
  const AchievementConfig* achievement = config.FindAchievementById(id);
  if (achievement == nullptr || !achievement->IsIncremental()) {
    engine::LogError("Increment of \"" + id + "\" ignored: it is not a stepped achievement.");
    Reply(std::move(onDone), false);
    return;
  }
  if (steps < 1) {
    engine::LogError("Increment of " + achievement->Key + " by " + std::to_string(steps) +
                     " steps ignored: steps must be 1 or more.");
    Reply(std::move(onDone), false);
    return;
  }
  Progress& progress = SignedInProgress().AchievementsById[id];
  if (progress.IsUnlocked) {
    Reply(std::move(onDone), true);
    return;
  }
  // Compared before adding, so a huge step count cannot overflow.
  progress.Steps = steps >= achievement->TotalSteps - progress.Steps ? achievement->TotalSteps
                                                                     : progress.Steps + steps;
  progress.IsUnlocked = progress.Steps == achievement->TotalSteps;
  if (progress.IsUnlocked) {
    engine::LogInfo("Achievement unlocked: " + achievement->Key + ".");
  }
  GamesServiceDatabase::StoredAchievement row{*signedInPlayer, id, progress.Steps,
                                              progress.IsUnlocked};
  Write([row](GamesServiceDatabase& db, std::string& error) { return db.SaveAchievement(row, error); },
        std::move(onDone));
}

void LocalGamesService::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                    ResultCallback onDone) {
  if (!IsSignedIn()) {
    Reply(std::move(onDone), false);
    return;
  }
  if (config.FindLeaderboardById(leaderboardId) == nullptr) {
    engine::LogError("Score for an unknown leaderboard id \"" + leaderboardId + "\" ignored.");
    Reply(std::move(onDone), false);
    return;
  }
  LeaderboardScore entry{score, engine::Clock::Today()};
  InsertTopScore(SignedInProgress().TopScoresById[leaderboardId], entry);
  GamesServiceDatabase::StoredScore row{*signedInPlayer, leaderboardId, score, entry.ReportedOn};
  Write([row](GamesServiceDatabase& db, std::string& error) { return db.AddScore(row, error); },
        std::move(onDone));
}

void LocalGamesService::Write(DatabaseWrite write, ResultCallback onDone) {
  if (!hasDatabase) {
    Reply(std::move(onDone), true);  // kept in memory, which is all this run has
    return;
  }
  worker.Post([this, queued = QueuedWrite{std::move(write), std::move(onDone)}]() mutable {
    EnqueueOnWorker(std::move(queued));
  });
}

void LocalGamesService::EnqueueOnWorker(QueuedWrite write) {
  if (isOpenAbandoned) {
    if (isClosing) ++lostWrites;  // nobody is left to hear the answer; the close names it
    if (write.OnDone) mainThread.Post([onDone = std::move(write.OnDone)] { onDone(false); });
    return;
  }
  if (waitingWrites.size() >= limits.MaxQueuedWrites) {
    mainThread.Post([path = databasePath, onDone = std::move(write.OnDone)] {
      engine::LogError("The games-service database " + path.string() +
                       " has been locked too long to queue more; this change is kept in memory "
                       "for this run only.");
      if (onDone) onDone(false);
    });
    return;
  }
  waitingWrites.push_back(std::move(write));
  if (waitingWrites.size() == 1) {
    FlushOnWorker();  // otherwise a retry is already on its way
  }
}

void LocalGamesService::FlushOnWorker() {
  if (database == nullptr) {
    return;  // still locked at activation: the open's retries write these, or the last one names them
  }
  while (!waitingWrites.empty()) {
    QueuedWrite& write = waitingWrites.front();
    std::string error;
    bool ok = false;
    for (int attempt = 0; attempt < std::max(1, limits.WriteAttempts) && !ok; ++attempt) {
      ok = write.Apply(*database, error);
      if (!ok && !database->WasBusy()) break;
    }
    if (!ok && database->WasBusy()) {
      if (isClosing) {
        lostWrites += waitingWrites.size();
        waitingWrites.clear();
        return;
      }
      if (!isLockLogged) {
        isLockLogged = true;
        mainThread.Post([path = databasePath, error, waiting = waitingWrites.size()] {
          engine::LogError("The games-service database " + path.string() + " is locked (" + error +
                           "); " + std::to_string(waiting) +
                           " changes wait and are written when it is free.");
        });
      }
      // Each retry waits in SQLite's busy handler, so this does not spin.
      worker.Post([this] { FlushOnWorker(); });
      return;
    }
    if (!ok) {
      // The log belongs to the main thread.
      mainThread.Post([path = databasePath, error] {
        engine::LogError("Writing to the games-service database " + path.string() + " failed (" +
                         error + "); the change is kept in memory for this run.");
      });
    } else if (isLockLogged && waitingWrites.size() == 1) {
      isLockLogged = false;
      mainThread.Post([path = databasePath] {
        engine::LogInfo("The games-service database " + path.string() +
                        " is free again; the waiting changes are written.");
      });
    }
    if (write.OnDone) {
      mainThread.Post([onDone = std::move(write.OnDone), ok] { onDone(ok); });
    }
    waitingWrites.pop_front();
  }
}

void LocalGamesService::Reply(ResultCallback onDone, bool success) {
  if (onDone) {
    mainThread.Post([onDone = std::move(onDone), success] { onDone(success); });
  }
}

void LocalGamesService::WaitForPendingWrites() { worker.WaitUntilIdle(); }

void LocalGamesService::AddTrackedBall(const TrackedBall& ball) {
  if (!IsSignedIn()) {
    engine::LogError("A tracked ball was reported while nobody is signed in; it is not kept.");
    return;
  }
  trackedBalls.Add(*signedInPlayer, ball);
  // The whole file, encoded here; the worker writes these bytes, so a later ball's bytes always
  // land after an earlier one's.
  worker.Post([this, path = trackedBalls.Path(), bytes = trackedBalls.Encode()] {
    std::string error;
    if (TrackedBallStore::Write(path, bytes, isTrackedBallsCopyAsideDue, error)) {
      isTrackedBallsCopyAsideDue = false;
    } else {
      engine::LogError("Save " + path.string() + " failed: " + error + ". The tracked balls are kept in memory.");
    }
  });
}

std::vector<TrackedBall> LocalGamesService::TrackedBalls() const {
  if (!signedInPlayer) return {};
  return trackedBalls.Balls(*signedInPlayer);
}

std::vector<AchievementState> LocalGamesService::Achievements() const {
  const PlayerProgress* progress = nullptr;
  if (signedInPlayer) {
    auto found = players.find(*signedInPlayer);
    progress = found == players.end() ? nullptr : &found->second;
  }
  std::vector<AchievementState> list;
  for (const auto& achievement : config.Achievements) {
    AchievementState state{achievement.Key, achievement.Id, false, 0, achievement.TotalSteps};
    if (progress != nullptr) {
      if (auto found = progress->AchievementsById.find(achievement.Id);
          found != progress->AchievementsById.end()) {
        state.IsUnlocked = found->second.IsUnlocked;
        state.CurrentSteps = found->second.Steps;
      }
    }
    list.push_back(std::move(state));
  }
  return list;
}

std::vector<LeaderboardState> LocalGamesService::Leaderboards() const {
  const PlayerProgress* progress = nullptr;
  if (signedInPlayer) {
    auto found = players.find(*signedInPlayer);
    progress = found == players.end() ? nullptr : &found->second;
  }
  std::vector<LeaderboardState> list;
  for (const auto& leaderboard : config.Leaderboards) {
    LeaderboardState state{leaderboard.Key, leaderboard.Id, std::nullopt, {}};
    if (progress != nullptr) {
      if (auto found = progress->TopScoresById.find(leaderboard.Id);
          found != progress->TopScoresById.end() && !found->second.empty()) {
        state.TopScores = found->second;
        state.BestScore = found->second.front().Score;
      }
    }
    list.push_back(std::move(state));
  }
  return list;
}

void LocalGamesService::ShowAchievementsUI() { screenPresenter(GamesServiceScreen::Achievements); }

void LocalGamesService::ShowLeaderboardUI() { screenPresenter(GamesServiceScreen::Leaderboards); }

void LocalGamesService::SetSignInPrompt(SignInPrompt prompt) {
  if (!prompt) {
    // Without a sign-in screen (headless runs, or before the front end sets one) the offered
    // profile signs in without asking.
    prompt = [](const std::string& offeredName, auto done) { done(offeredName); };
  }
  signInPrompt = std::move(prompt);
}

void LocalGamesService::SetScreenPresenter(ScreenPresenter presenter) {
  if (!presenter) {
    presenter = [this](GamesServiceScreen screen) {
      if (screen == GamesServiceScreen::Achievements) {
        auto list = Achievements();
        auto unlocked = std::count_if(list.begin(), list.end(),
                                      [](const AchievementState& a) { return a.IsUnlocked; });
        engine::LogInfo("Achievements screen: " + std::to_string(unlocked) + " of " +
                        std::to_string(list.size()) + " unlocked.");
      } else {
        auto list = Leaderboards();
        auto scored = std::count_if(list.begin(), list.end(),
                                    [](const LeaderboardState& l) { return l.BestScore.has_value(); });
        engine::LogInfo("Leaderboards screen: " + std::to_string(scored) + " of " +
                        std::to_string(list.size()) + " leaderboards have a score.");
      }
    };
  }
  screenPresenter = std::move(presenter);
}

}  // namespace services
