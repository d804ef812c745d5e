// A mini-game whose stage files cannot be read does not start: the scene says so and offers the
// way back to the menu, and no ball can be bowled at a game made of what was left.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/ui/button.h"
#include "minigames/mini_game_flow_fixture.h"
#include "minigames/mini_game_scene_manager.h"
#include "session/game_manager.h"

namespace {

class MiniGameCannotStartTest : public MiniGameFlowTest {};

TEST_F(MiniGameCannotStartTest, ADamagedStageFileShowsTheCannotStartPageAndLeadsBackToTheMenu) {
  const std::pair<std::string, std::function<void(GameManager&)>> games[] = {
      {"stages/angrybowl/stage_01.json", [](GameManager& gm) { gm.StartAngryBowlGame(); }},
      {"stages/splits/game.json", [](GameManager& gm) { gm.StartSplitsChallengeGame(); }},
  };
  const std::filesystem::path packaged = engine::Storage::AssetsFolder();
  for (const auto& [file, start] : games) {
    SCOPED_TRACE(file);
    const std::filesystem::path assets = dir / "assets";
    std::filesystem::remove_all(assets);
    std::filesystem::create_directories(dir);
    std::filesystem::copy(packaged, assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets / file, std::ios::app) << " ";  // still JSON, but not the file shipped
    engine::Storage::SetAssetsFolder(assets);

    GameManager::InitializeInstance();
    start(GameManager::Instance());
    RunSeconds(3);
    engine::GameObject* page = engine::Engine::Instance().ActiveScene()->Root().FindChild("Canvas/CannotStartPage");
    ASSERT_TRUE(IsShown(page));
    auto* c = dynamic_cast<MiniGameSceneManager*>(GameManager::Instance().ActiveSceneManager);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(IsShown(c->PauseButton)) << "nothing to play";
    EXPECT_TRUE(c->IsPaused());
    EXPECT_FALSE(IsShown(c->StartEffect));

    auto* back = dynamic_cast<engine::Button*>(page->FindChild("CannotStartPagePanel/CannotStartPageMainMenuButton"));
    ASSERT_NE(back, nullptr);
    back->PointerClick();
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance().ActiveSceneManager != nullptr &&
                                      GameManager::Instance().ActiveSceneManager->Kind() == SceneManagerKind::MainMenu; },
                         5));
    GameManager::DestroyInstance();
    engine::Engine::Instance().Reset();
    RegisterScenes(engine::Engine::Instance());
  }
}

}  // namespace
