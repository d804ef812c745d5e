#include "app/window_app.h"

#include "app/app.h"
#include "app/options.h"
#include "app/outside_services_hooks.h"
#include "engine/audio/audio.h"
#include "engine/random.h"
#include "engine/audio/sdl_mixer_audio_backend.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/material_library.h"
#include "engine/ui/overlay.h"
#include "engine/window/sdl_window.h"
#include "frontend/frames_per_second_manager.h"
#include "frontend/main_menu_outside_services.h"
#include "rules/oil_map.h"
#include "looks/alley_looks.h"
#include "online/online_versus_lan.h"
#include "online/online_versus_session.h"
#include "records/record_file.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"

namespace sixtyfeet {
namespace {
// Shown over every scene while another copy of the game owns the data folder.
class SavingOffNotice : public engine::GameObject, public engine::OverlayClient {
public:
  SavingOffNotice() : engine::GameObject("SavingOffNotice") { KeepAcrossSceneLoads = true; }
  void OnOverlay(std::vector<engine::OverlayLabel>& labels) override {
    const float width = static_cast<float>(engine::Input::ScreenWidth());
    engine::OverlayLabel label;
    label.Rect = {0, 8, width, 24};
    label.Text = "Sixty Feet is already open on this device's saves, so nothing is saved here.";
    label.Color = engine::Color{1.0f, 0.85f, 0.3f, 1.0f};
    label.FontSize = 18;
    label.Alignment = engine::TextAnchor::UpperCenter;
    labels.push_back(label);
  }
};
}  // namespace

bool HasDisplay() { return engine::HasDisplay(); }

WindowedGame::WindowedGame(const AppOptions& options, const engine::WindowOptions& windowOptions)
    : window("Sixty Feet", windowOptions) {
  if (!window.Ok()) return;
  // The lane looks that show each oil pattern are drawn from the maps themselves.
  looks::RegisterOilMapLooks(engine::Engine::Instance().Materials(), GetOilMapTable());
  engine::Audio::SetBackend(std::make_unique<engine::SdlMixerAudioBackend>());
  engine::Engine& engine = engine::Engine::Instance();
  engine.SetPlatform(&window);
  RegisterScenes(engine);
  // The hooks live as long as the game manager, so the menu may keep the advertising service.
  auto hooks = std::make_unique<OutsideServicesHooks>();
  OnlineVersusSession* online = hooks->OnlineVersus();
  SetMainMenuOutsideServices({&hooks->Services().Advertising(), online, online != nullptr ? &online->Lan() : nullptr});
  GameManager::SetServicesHooks(std::move(hooks));
  if (!IsRecordSavingEnabled()) engine.PersistentRoot().AdoptChild(std::make_unique<SavingOffNotice>());
  if (options.ShowFps) {
    auto fps = std::make_unique<FramesPerSecondManager>();
    fps->KeepAcrossSceneLoads = true;
    engine.PersistentRoot().AdoptChild(std::move(fps));
  }
  if (!options.ScreenshotPath.empty()) window.RequestScreenshot(options.ScreenshotPath, options.ScreenshotAt);
  if (options.SceneGiven) {
    GameManager::Instance().IsAutoplay = options.Autoplay;
    // After the game manager's own seeding from the clock, so a seeded window game repeats.
    if (options.Seed) engine::Random::Shared().Seed(*options.Seed);
    const bool isMeetingOnline =
        options.Mode == GameMode::OnlineVersus && (!options.RoomName.empty() || options.IsPublicRoom);
    if (isMeetingOnline && !MeetOnlineOpponentFromCommandLine(options)) {
      engine.Quit(1);
      return;
    }
    StartConfiguredGame(options);
  } else {
    engine.LoadScene(SceneNames::SplashScreen);
  }
}

WindowedGame::~WindowedGame() {
  if (!window.Ok()) return;
  SetMainMenuOutsideServices({nullptr, nullptr});
  GameManager::DestroyInstance();
  engine::Engine::Instance().Reset();
  engine::Audio::SetBackend(nullptr);
}

int WindowedGame::Run() { return window.Ok() ? engine::Engine::Instance().Run() : 1; }

bool WindowedGame::Step(float frameSeconds) {
  engine::Engine& engine = engine::Engine::Instance();
  if (!window.Ok() || engine.IsQuitting()) return false;
  engine.RunFrame(frameSeconds > 0 ? frameSeconds : window.WaitForNextFrame(engine.GetTime().TargetFrameRate));
  return !engine.IsQuitting();
}

int RunWindowed(const AppOptions& options) {
  WindowedGame game(options);
  return game.Run();
}

}  // namespace sixtyfeet
