// The main menu's offer to carry on a game left unfinished when the window closed or the app was
// ended: "Continue your game — frame 6, 87", with Discard beside it.
#include "engine/log.h"
#include "engine/storage.h"
#include "engine/ui/text_widget.h"
#include "frontend/main_menu_scene_manager.h"
#include "session/game_manager.h"

namespace {

const char* DifficultyName(AIDifficulty difficulty) {
  switch (difficulty) {
    case AIDifficulty::Amateur: return "Amateur";
    case AIDifficulty::Professional: return "Professional";
    case AIDifficulty::WorldClass: return "World Class";
  }
  return "";
}

}  // namespace

std::string ContinueGameOfferText(const GameInProgress& game) {
  return "Continue your game \xE2\x80\x94 frame " + std::to_string(game.FrameNumber) + ", " + std::to_string(game.Score);
}

std::string ContinueGameOfferDetail(const GameInProgress& game) {
  if (game.Type == GameType::HundredPin) return "Hundred-pin, on your own";
  if (game.Mode == GameMode::VersusAI) return std::string("Ten-pin, against the computer (") + DifficultyName(game.Difficulty) + ")";
  return "Ten-pin, on your own";
}

void MainMenuSceneManager::OfferSavedGame() {
  savedGame = GameInProgress::Load(engine::Storage::DataFolder());
  if (ContinueGamePanel == nullptr) return;
  ContinueGamePanel->SetActive(savedGame.has_value());
  if (!savedGame) return;
  if (ContinueGamePanelButtonText != nullptr) ContinueGamePanelButtonText->Text = ContinueGameOfferText(*savedGame);
  if (ContinueGamePanelDetailText != nullptr) ContinueGamePanelDetailText->Text = ContinueGameOfferDetail(*savedGame);
}

void MainMenuSceneManager::OnContinueGameButtonClicked() {
  if (!savedGame || !BeginStartGame()) return;
  ContinueGamePanel->SetActive(false);
  GameInProgress game = *savedGame;
  const char* title = game.Type == GameType::HundredPin ? "Hundred-Pin Bowling" : "Ten-Pin Bowling";
  scene.StartSequence(StartGameSequence(title, [game] { GameManager::Instance().ContinueGame(game); }));
}

void MainMenuSceneManager::OnDiscardGameButtonClicked() {
  GameInProgress::Remove(engine::Storage::DataFolder());
  savedGame.reset();
  if (ContinueGamePanel != nullptr) ContinueGamePanel->SetActive(false);
  engine::LogInfo("The saved game was discarded.");
}
