// Shared by the main menu tests: a fresh data folder and date, the local games service on its own
// queue, the real main menu scene with stand-ins for the game scenes, and taps through the real
// event system.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/input/scripted_touch_source.h"
#include "engine/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "frontend/games_service_screens.h"
#include "frontend/main_menu_outside_services.h"
#include "frontend/main_menu_scene_manager.h"
#include "engine/input/text_input.h"
#include "scenes/scene_registry.h"
#include "services/local_games_service.h"
#include "services/main_thread_queue.h"
#include "session/game_manager.h"

class MainMenuTest : public ::testing::Test {
 protected:
  static constexpr engine::Date Today{2024, 3, 1};
  static constexpr float FrameSeconds = 1.0f / 60;

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "sixtyfeet-menu-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    engine::Storage::SetDataFolder(folder);
    engine::Clock::SetFixedToday(Today);
    engine::Engine::Instance().Reset();
    engine::Input::SetScreenSize(1080, 1920);
    auto local = std::make_unique<services::LocalGamesService>(services::ServicesConfig::Shipped().GamesService,
                                                               folder / "GamesService.sqlite", queue);
    games = local.get();
    services::GamesService::SetInstance(std::move(local));

    engine::Engine& e = engine::Engine::Instance();
    e.RegisterScene(SceneNames::MainMenu, BuildMainMenuScene);
    for (const char* name :
         {SceneNames::TenPin, SceneNames::HundredPin, SceneNames::AngryBowl, SceneNames::SplitsChallenge}) {
      e.RegisterScene(name, [this, name](engine::Scene&) { loadedGames.push_back(name); });
    }
  }

  void TearDown() override {
    engine::Engine::Instance().Reset();
    GameManager::DestroyInstance();
    SetMainMenuOutsideServices({});
    games = nullptr;
    services::GamesService::SetInstance(nullptr);
    engine::Clock::SetFixedToday(std::nullopt);
    engine::Storage::ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // A fresh world within one test: new folder, engine, game manager and games service.
  void Restart() {
    TearDown();
    loadedGames.clear();
    SetUp();
  }

  // Signs the default profile in before the menu opens, so no sign-in screen covers it.
  void SignInFirst() {
    games->SignIn(nullptr);
    ASSERT_TRUE(games->IsSignedIn());
  }

  // Loads the menu and lets its fade from black finish.
  MainMenuSceneManager& OpenMenu() {
    engine::Engine::Instance().LoadScene(SceneNames::MainMenu);
    RunSeconds(MainMenuSceneManager::FadeOutSeconds + 0.1);
    return Menu();
  }

  MainMenuSceneManager& Menu() {
    auto* menu = Find<MainMenuSceneManager>("MainMenuSceneManager");
    EXPECT_NE(menu, nullptr) << "the main menu is not the active scene";
    return *menu;
  }

  template <class T = engine::GameObject>
  T* Find(const std::string& name) {
    engine::Scene* scene = engine::Engine::Instance().ActiveScene();
    if (scene == nullptr) return nullptr;
    return dynamic_cast<T*>(scene->Root().FindDescendant(name));
  }

  GamesServiceScreens& Screens() { return *Find<GamesServiceScreens>("GamesServiceScreens"); }

  const std::string& TextOf(const std::string& name) {
    static const std::string missing = "<missing>";
    auto* text = Find<engine::TextWidget>(name);
    return text != nullptr ? text->Text : missing;
  }

  bool IsShown(const std::string& name) {
    auto* object = Find(name);
    return object != nullptr && object->IsActiveInHierarchy();
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
      engine::Engine::Instance().RunFrame(FrameSeconds);
      queue.Pump();
    }
  }
  void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds / FrameSeconds + 0.5)); }

  // A finger tap on the middle of a widget of the active scene, through the real event system.
  void Tap(const std::string& name) {
    auto* widget = Find<engine::Widget>(name);
    ASSERT_NE(widget, nullptr) << name << " is not in the scene";
    ASSERT_TRUE(widget->IsActiveInHierarchy()) << name << " is not shown";
    const engine::Vec2 point = widget->ScreenRect().Center();
    engine::Scene* scene = engine::Engine::Instance().ActiveScene();
    auto touches = std::make_shared<engine::ScriptedTouchSource>();
    const double start = engine::Engine::Instance().GetTime().RealTimeSinceStartup;
    touches->AddTap(start + FrameSeconds / 2, point, 3 * FrameSeconds);
    scene->AddFrameStartCallback(
        [touches](float) { touches->Update(engine::Engine::Instance().GetTime().RealTimeSinceStartup); });
    RunFrames(8);
  }

  std::filesystem::path folder;
  services::MainThreadQueue queue;
  services::LocalGamesService* games = nullptr;
  std::vector<std::string> loadedGames;
};
