// The games service the game reports to: sign-in, achievements and leaderboards. The game
// reaches one shared instance; tests put their own in its place. Every call is made on the main
// thread and none waits for an answer: completion callbacks arrive at a later pump of the
// main-thread queue (see MainThreadQueue), never inside the call.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "services/tracked_ball_store.h"

namespace services {

enum class SignInStatus { Success, Canceled, Failed };

struct AchievementState {
  std::string Key;
  std::string Id;
  bool IsUnlocked = false;
  int CurrentSteps = 0;
  int TotalSteps = 0;  // 0 for an achievement unlocked at once
};

struct LeaderboardScore {
  std::int64_t Score = 0;
  engine::Date ReportedOn;
};

struct LeaderboardState {
  std::string Key;
  std::string Id;
  std::optional<std::int64_t> BestScore;  // empty until a score was reported
  std::vector<LeaderboardScore> TopScores;  // the best few, highest first
};

// The service's own screens are drawn by the front end; these say which one to show.
enum class GamesServiceScreen { Achievements, Leaderboards };

class IGamesService {
public:
  using SignInCallback = std::function<void(SignInStatus)>;
  using ResultCallback = std::function<void(bool success)>;
  // Asks the player to sign in. It receives the profile name to offer (the last one used) and
  // must call done exactly once, on the main thread: with a name to sign in, or nullopt when the
  // player declined.
  using SignInPrompt =
      std::function<void(const std::string& offeredName,
                         std::function<void(std::optional<std::string> name)> done)>;
  using ScreenPresenter = std::function<void(GamesServiceScreen)>;

  virtual ~IGamesService() = default;
  // Ends the service's writing: what still waits gets one last round of tries. Returns how many
  // changes could not be written (they are lost with the run); later changes stay in memory.
  virtual std::size_t Close() { return 0; }

  virtual void Activate() = 0;
  virtual bool IsSignedIn() const = 0;
  // The player asks to sign in (a page that needs it): the prompt is shown every time.
  virtual void SignIn(SignInCallback onDone) = 0;
  // The game offers sign-in on its own (the main menu as it opens). A player who turned the offer
  // down ("Not Now") is not asked again, in this run or a later one, until they sign in through
  // SignIn; onDone then hears Canceled at once. A service without that memory asks every time.
  virtual void OfferSignIn(SignInCallback onDone) { SignIn(std::move(onDone)); }
  virtual void UnlockAchievement(const std::string& id) = 0;
  virtual void IncrementAchievement(const std::string& id, int steps, ResultCallback onDone) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                           ResultCallback onDone) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  // The display name of the signed-in player; empty when nobody is signed in.
  virtual std::string SignedInPlayerName() const = 0;

  // What the achievements and leaderboards screens show, for the signed-in player.
  virtual std::vector<AchievementState> Achievements() const { return {}; }
  virtual std::vector<LeaderboardState> Leaderboards() const { return {}; }

  // The signed-in player's tracked balls: each one the lane measured is added, and the service
  // keeps the latest TrackedBallStore::MaxBallsPerPlayer of them across runs, oldest first.
  virtual void AddTrackedBall(const TrackedBall&) {}
  virtual std::vector<TrackedBall> TrackedBalls() const { return {}; }

  // The front end sets these when it has a sign-in screen and screens for the lists. A service
  // with screens of its own ignores them.
  virtual void SetSignInPrompt(SignInPrompt) {}
  virtual void SetScreenPresenter(ScreenPresenter) {}
};

class GamesService {
public:
  // The shared instance; the local service on this device unless a test has set another.
  static IGamesService& Instance();
  // Puts a service in place of the shared one (tests); null returns to the local service,
  // created afresh on the next Instance().
  static void SetInstance(std::unique_ptr<IGamesService> service);
};

}  // namespace services
