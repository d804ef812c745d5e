// The back key (Escape, a phone's back button) in both mini-games works the pause menu as its
// buttons do: it opens the menu while the player aims, steps back from a confirmation page, and
// resumes from the first page.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/input.h"
#include "minigames/mini_game_scene_manager.h"
#include "minigames/mini_game_flow_fixture.h"
#include "session/game_manager.h"

namespace {

class MiniGameBackKeyTest : public MiniGameFlowTest {
protected:
  MiniGameSceneManager& C() {
    return *dynamic_cast<MiniGameSceneManager*>(GameManager::Instance().ActiveSceneManager);
  }
  void Back() {
    engine::Input::FeedBack();
    RunFrames(2);
  }
};

TEST_F(MiniGameBackKeyTest, TheBackKeyWorksThePauseMenuInBothGames) {
  const std::pair<std::string, std::function<void(GameManager&)>> games[] = {
      {"AngryBowl", [](GameManager& gm) { gm.StartAngryBowlGame(); }},
      {"SplitsChallenge", [](GameManager& gm) { gm.StartSplitsChallengeGame(); }},
  };
  for (const auto& [name, start] : games) {
    SCOPED_TRACE(name);
    GameManager::InitializeInstance();
    start(GameManager::Instance());
    ASSERT_TRUE(RunUntil([&] { return GameManager::Instance().ActiveSceneManager != nullptr && IsShown(C().PauseButton); }, 5))
        << "the pause button never showed";

    Back();
    EXPECT_TRUE(IsShown(C().PauseMenu));
    EXPECT_TRUE(IsShown(C().PauseMenuMainPage));
    EXPECT_TRUE(C().IsPaused());

    C().OnPauseMenuQuitButtonClicked();
    Back();
    EXPECT_TRUE(IsShown(C().PauseMenuMainPage)) << "back from the quit confirmation";
    EXPECT_FALSE(IsShown(C().PauseMenuQuitConfirmationPage));

    C().OnPauseMenuRestartButtonClicked();
    Back();
    EXPECT_TRUE(IsShown(C().PauseMenuMainPage)) << "back from the restart confirmation";
    EXPECT_FALSE(IsShown(C().PauseMenuRestartConfirmationPage));

    Back();
    EXPECT_FALSE(IsShown(C().PauseMenu));
    EXPECT_FALSE(C().IsPaused());
    EXPECT_EQ(C().CurrentPhase(), MiniGameSceneManager::Phase::ReadyToBowl);

    GameManager::DestroyInstance();
    engine::Engine::Instance().Reset();
    RegisterScenes(engine::Engine::Instance());
  }
}

}  // namespace
