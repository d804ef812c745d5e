// A bowling scene loaded through the engine in a fresh data folder, with a games service that
// records every call, silent audio and a fixed date; plus helpers that bowl a ball by hand
// (the pins knocked over by teleporting them) so the controller's flows run without a swipe.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "control/bowl_camera.h"
#include "engine/audio/audio.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/storage.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/pins_manager.h"
#include "records/player_setting.h"
#include "scenes/scene_registry.h"
#include "scoring/players_manager.h"
#include "services/games_service.h"
#include "session/game_manager.h"

// Records the calls the game makes; signed in or not as the test says.
class RecordingGamesService : public services::IGamesService {
public:
  struct Call {
    std::string Operation;  // "unlock", "increment", "report"
    std::string Id;
    long long Value = 0;
  };
  bool SignedIn = false;
  std::vector<Call> Calls;

  void Activate() override {}
  bool IsSignedIn() const override { return SignedIn; }
  void SignIn(SignInCallback) override {}
  void UnlockAchievement(const std::string& id) override { Calls.push_back({"unlock", id, 0}); }
  void IncrementAchievement(const std::string& id, int steps, ResultCallback) override {
    Calls.push_back({"increment", id, steps});
  }
  void ReportScore(std::int64_t score, const std::string& id, ResultCallback) override {
    Calls.push_back({"report", id, score});
  }
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}
  std::string SignedInPlayerName() const override { return SignedIn ? "Tester" : ""; }
  std::vector<services::TrackedBall> Balls;
  void AddTrackedBall(const services::TrackedBall& ball) override { Balls.push_back(ball); }

  std::vector<std::string> Unlocked() const {
    std::vector<std::string> ids;
    for (const Call& c : Calls) {
      if (c.Operation == "unlock") ids.push_back(c.Id);
    }
    return ids;
  }
  int CountOf(const std::string& operation, const std::string& id) const {
    return static_cast<int>(std::count_if(Calls.begin(), Calls.end(),
                                          [&](const Call& c) { return c.Operation == operation && c.Id == id; }));
  }
};

class BowlingSceneTest : public ::testing::Test {
protected:
  static constexpr float FrameTime = 1.0f / 60.0f;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sixtyfeet_gameplay_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    engine::Storage::SetDataFolder(dir);
    engine::Clock::SetFixedToday(Today);
    engine::Engine::Instance().Reset();
    RegisterScenes(engine::Engine::Instance());
    auto service = std::make_unique<RecordingGamesService>();
    games = service.get();
    services::GamesService::SetInstance(std::move(service));
  }

  void TearDown() override {
    GameManager::DestroyInstance();
    engine::Engine::Instance().Reset();
    services::GamesService::SetInstance(nullptr);
    engine::Clock::SetFixedToday(std::nullopt);
    engine::Storage::ResetForTests();
    std::filesystem::remove_all(dir);
  }

  GameManager& Manager() { return GameManager::Instance(); }
  GamePlaySceneManager& Controller() {
    auto* controller = dynamic_cast<GamePlaySceneManager*>(Manager().ActiveSceneManager);
    if (controller == nullptr) throw std::runtime_error("no bowling scene is loaded");
    return *controller;
  }

  // Loads a game of the mode; the game manager exists first so its settings can be set.
  void Start(const std::function<void(GameManager&)>& start, bool replays = false, bool autoplay = false) {
    GameManager& gm = Manager();
    gm.IsAutoplay = autoplay;
    gm.PlayerSetting().IsReplayEnabled = replays;
    gm.OnGameSummary = [this](const std::string& json) { summaries.push_back(json); };
    start(gm);
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) engine::Engine::Instance().RunFrame(FrameTime);
  }
  void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds / FrameTime + 0.5)); }
  // Frames until done() holds; false when it did not within the simulated seconds.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / FrameTime) && !done(); ++i) {
      engine::Engine::Instance().RunFrame(FrameTime);
    }
    return done();
  }
  // Past the start sequence: the first turn waits for its bowler.
  bool RunUntilTurnWaits(double maxSeconds = 10) {
    return RunUntil(
        [&] {
          return Controller().State() == GamePlaySceneManagerState::ReadyToBowl && !Manager().IsPaused &&
                 !Controller().BowlCamera->IsBowled();
        },
        maxSeconds);
  }

  // Lays these pins on their sides down the lane, well apart from each other and from the rack,
  // as if a ball had swept them away.
  void KnockOver(const std::vector<int>& pinIndices) {
    PinsManager& pins = *Controller().PinsManager;
    int place = 0;
    for (int index : pinIndices) {
      const float x = -0.39f + 0.13f * static_cast<float>(place % 7);
      const float z = 3.0f + 0.45f * static_cast<float>(place / 7);
      pins.Pins()[static_cast<std::size_t>(index)]->Body().ResetPose(
          {x, 0.065f, z}, engine::Quat::AxisAngle({1, 0, 0}, engine::Pi / 2));
      ++place;
    }
  }

  // One ball by hand: released still at the stance, these pins knocked over, the shot read,
  // and the frames run until the next turn (or the game end) has begun.
  void BowlKnocking(const std::vector<int>& pinIndices) {
    GamePlaySceneManager& c = Controller();
    effectsSeen.clear();
    ASSERT_EQ(c.State(), GamePlaySceneManagerState::ReadyToBowl);
    c.BowlCamera->Bowl(c.BowlCamera->BallBowlPosition, c.BowlCamera->AimRotation(), {}, {});
    ASSERT_EQ(c.State(), GamePlaySceneManagerState::Bowled);
    KnockOver(pinIndices);
    c.OnBallSensored();
    ASSERT_TRUE(RunUntil(
        [&] {
          NoteShownEffects();
          return c.State() == GamePlaySceneManagerState::GameEnded ||
                 (c.State() == GamePlaySceneManagerState::ReadyToBowl && !c.BowlCamera->IsBowled());
        },
        30));
  }

  // The shot effects on screen now, by object name, added to effectsSeen.
  void NoteShownEffects() {
    GamePlaySceneManager& c = Controller();
    std::vector<engine::GameObject*> effects = {c.StrikeEffect, c.SpareEffect, c.SplitEffect};
    effects.insert(effects.end(), c.ConsecutiveStrikeEffects.begin(), c.ConsecutiveStrikeEffects.end());
    for (engine::GameObject* effect : effects) {
      if (effect != nullptr && effect->IsActiveSelf()) effectsSeen.insert(effect->Name());
    }
  }

  static std::vector<int> AllPins(int count = 10) {
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) all[static_cast<std::size_t>(i)] = i;
    return all;
  }

  static constexpr engine::Date Today{2026, 12, 23};
  std::filesystem::path dir;
  RecordingGamesService* games = nullptr;
  engine::ScopedNullAudio audio;
  std::vector<std::string> summaries;
  std::set<std::string> effectsSeen;  // during the last BowlKnocking
};
