// A mini-game scene loaded through the engine in a fresh data folder, run frame by frame.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/storage.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"

class MiniGameFlowTest : public ::testing::Test {
protected:
  static constexpr float FrameTime = 1.0f / 60.0f;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sixtyfeet_minigame_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    engine::Storage::SetDataFolder(dir);
    engine::Engine::Instance().Reset();
    RegisterScenes(engine::Engine::Instance());
  }
  void TearDown() override {
    GameManager::DestroyInstance();
    engine::Engine::Instance().Reset();
    engine::Storage::ResetForTests();
    std::filesystem::remove_all(dir);
  }

  static bool IsShown(const engine::GameObject* o) { return o != nullptr && o->IsActiveInHierarchy(); }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Instance().RunFrame(FrameTime);
  }
  void RunSeconds(double s) { RunFrames(static_cast<int>(s / FrameTime + 0.5)); }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / FrameTime) && !done(); ++i) RunFrames(1);
    return done();
  }

  std::filesystem::path dir;
};
