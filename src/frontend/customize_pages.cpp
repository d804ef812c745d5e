// The customise page and its five pages (ball, pins, ten-pin alley, hundred-pin alley, sounds):
// the main menu controller's handlers that edit the player's settings in place, and when they
// save them.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget.h"
#include "looks/look_names.h"
#include "frontend/main_menu_scene_manager.h"
#include "looks/customize_oil_pattern_view.h"

#include "engine/input/input.h"
#include "frontend/main_menu_widgets.h"
#include "looks/ball_looks.h"
#include "records/player_setting.h"
#include "session/game_manager.h"

namespace {

constexpr float LowestHookRating = 1.0f;
constexpr float HighestHookRating = 10.0f;
constexpr float HookRatingStep = 0.5f;

void Show(engine::GameObject* object, bool isShown) {
  if (object != nullptr) object->SetActive(isShown);
}

void SetText(engine::TextWidget* text, std::string value) {
  if (text != nullptr) text->Text = std::move(value);
}

// An index one step to the left (-1) or right (+1) over count entries, wrapping at both ends. An
// index that a damaged file left out of range comes back in at the end the arrow points from.
int CycledIndex(int index, int step, int count) {
  if (index < 0 || index >= count) return step < 0 ? count - 1 : 0;
  index += step;
  if (index < 0) return count - 1;
  if (index >= count) return 0;
  return index;
}

// A rating that is not a number counts as the lowest, as the ball's friction counts it.
float UsableHookRating(float rating) { return std::isnan(rating) ? LowestHookRating : rating; }

// One decimal, as "F1" writes it (3.5, 10.0).
std::string OneDecimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

PlayerSetting& Setting() { return GameManager::Instance().PlayerSetting(); }

}  // namespace

void MainMenuSceneManager::FillCustomizePages() {
  // The turning ball and pin show through their pages' backings.
  for (engine::GameObject* page : {CustomizeBallPage, CustomizePinsPage}) {
    engine::ImageWidget* backing = page != nullptr ? menu_style::PageBacking(*page) : nullptr;
    if (backing != nullptr) backing->Color = menu_style::PreviewPagePanel;
  }
  ShowBallPreview(customizingBallIndex);
  ShowPinPreview();
  const PlayerSetting& s = Setting();
  ShowAlleyAppearance(TenPinAlleyAppearanceImage, TenPinAlleyAppearanceScreenshots, s.TenPinAlleyAppearanceIndex);
  ShowAlleyAppearance(HundredPinAlleyAppearanceImage, HundredPinAlleyAppearanceScreenshots,
                      s.HundredPinAlleyAppearanceIndex);
  ShowPreferredOilPattern();
  ShowVisualizeOilPattern();
}

void MainMenuSceneManager::OnFrame(float) {
  if (engine::Input::IsBackPressed()) OnBackPressed();
  ShowSignInState();
  RefreshNetworkHostList();
  Show(BallPreview, CustomizeBallPage != nullptr && CustomizeBallPage->IsActiveInHierarchy());
  Show(PinPreview, CustomizePinsPage != nullptr && CustomizePinsPage->IsActiveInHierarchy());
}

// ---- what the pages show ----

void MainMenuSceneManager::ShowBallPreview(int ballIndex) {
  GameManager& gm = GameManager::Instance();
  const PlayerSetting& s = gm.PlayerSetting();
  // The look the game will give this ball: its own when the index is in range, else the list's
  // entry for that ball.
  const std::string material =
      PlayerBallMaterialsFor(gm.BallMaterials, s.BallAppearanceIndices)[static_cast<std::size_t>(ballIndex)];
  if (BallRenderer != nullptr && !material.empty()) BallRenderer->Material = material;
  SetText(BallAppearanceNameText, LookDisplayName(material, "Ball"));
  ShowHookRating(s.BallHookRatings[static_cast<std::size_t>(ballIndex)]);
}

void MainMenuSceneManager::ShowHookRating(float rating) {
  SetText(BallHookRatingValueText, OneDecimal(UsableHookRating(rating)));
}

void MainMenuSceneManager::ShowPinPreview() {
  GameManager& gm = GameManager::Instance();
  if (gm.PinMaterials.empty()) return;
  int index = Setting().PinAppearanceIndex;
  // Out of range the game plays its first look, so the preview shows that one.
  if (index < 0 || index >= static_cast<int>(gm.PinMaterials.size())) index = 0;
  const std::string& material = gm.PinMaterials[static_cast<std::size_t>(index)];
  if (PinRenderer != nullptr) PinRenderer->Material = material;
  SetText(PinAppearanceNameText, LookDisplayName(material, "Pin"));
}

void MainMenuSceneManager::ShowAlleyAppearance(engine::ImageWidget* image, const std::vector<std::string>& screenshots,
                                               int index) {
  if (image == nullptr || index < 0 || index >= static_cast<int>(screenshots.size())) return;
  image->TextureName = screenshots[static_cast<std::size_t>(index)];
}

void MainMenuSceneManager::ShowPreferredOilPattern() {
  GameManager& gm = GameManager::Instance();
  const int index = Setting().TenPinAlleyPreferredOilPatternIndex;
  const OilMap* map =
      index >= 0 && index < static_cast<int>(gm.OilMaps.size()) ? gm.OilMaps[static_cast<std::size_t>(index)] : nullptr;
  // A damaged index plays a dry lane; the first arrow press brings it back to a pattern.
  SetText(TenPinAlleyPreferredOilPatternValueText,
          map != nullptr ? map->FakeName + " (" + std::to_string(map->Length) + " feet)" : "-");
  if (TenPinAlleyOilPatternView != nullptr) TenPinAlleyOilPatternView->ShowOilMap(map);
}

void MainMenuSceneManager::ShowVisualizeOilPattern() {
  SetText(TenPinAlleyVisualizeOilPatternValueText, Setting().IsVisualizeTenPinAlleyOilPattern ? "Yes" : "No");
}

// ---- customise page ----

void MainMenuSceneManager::OnCustomizeBallButtonClicked() { ShowPage(CustomizePage, CustomizeBallPage); }
void MainMenuSceneManager::OnCustomizePinsButtonClicked() { ShowPage(CustomizePage, CustomizePinsPage); }
void MainMenuSceneManager::OnCustomizeTenPinAlleyButtonClicked() { ShowPage(CustomizePage, CustomizeTenPinAlleyPage); }
void MainMenuSceneManager::OnCustomizeHundredPinAlleyButtonClicked() {
  ShowPage(CustomizePage, CustomizeHundredPinAlleyPage);
}

void MainMenuSceneManager::OnCustomizePageSoundsButtonClicked() {
  ShowPage(CustomizePage, CustomizeSoundsPage);
  // Setting the toggles reports their change; the flag keeps that from counting as the player's.
  isUpdatingCustomizeSoundsPageContents = true;
  const PlayerSetting& s = Setting();
  if (CustomizeSoundsPageEffectsToggle != nullptr) CustomizeSoundsPageEffectsToggle->SetIsOn(s.IsEffectsSoundsEnabled);
  if (CustomizeSoundsPageCrowdsToggle != nullptr) CustomizeSoundsPageCrowdsToggle->SetIsOn(s.IsCrowdsSoundsEnabled);
  isUpdatingCustomizeSoundsPageContents = false;
}

void MainMenuSceneManager::OnCustomizePageBackButtonClicked() { ShowPage(CustomizePage, MainPage); }

void MainMenuSceneManager::LeaveAppearancePage(engine::GameObject* page) {
  Setting().Save();
  ShowPage(page, CustomizePage);
}

// ---- ball page ----

void MainMenuSceneManager::OnCustomizeBallPageChangeBallButtonPressed(int buttonIndex) {
  const int count = static_cast<int>(ChangeBallButtons.size());
  if (buttonIndex < 0 || buttonIndex >= count ||
      buttonIndex >= static_cast<int>(Setting().BallAppearanceIndices.size())) {
    engine::LogError("There is no ball tab " + std::to_string(buttonIndex) + "; the ball page is unchanged.");
    return;
  }
  if (engine::Button* chosen = ChangeBallButtons[static_cast<std::size_t>(buttonIndex)]) chosen->Interactable = false;
  if (engine::Button* other = ChangeBallButtons[static_cast<std::size_t>((buttonIndex + 1) % count)]) {
    other->Interactable = true;
  }
  customizingBallIndex = buttonIndex;
  ShowBallPreview(buttonIndex);
}

void MainMenuSceneManager::OnCustomizeBallPageAppearanceLeftArrowButtonClicked() {
  const int count = static_cast<int>(GameManager::Instance().BallMaterials.size());
  if (count == 0) return;
  int& index = Setting().BallAppearanceIndices[static_cast<std::size_t>(customizingBallIndex)];
  index = CycledIndex(index, -1, count);
  ShowBallPreview(customizingBallIndex);
}

void MainMenuSceneManager::OnCustomizeBallPageAppearanceRightArrowButtonClicked() {
  const int count = static_cast<int>(GameManager::Instance().BallMaterials.size());
  if (count == 0) return;
  int& index = Setting().BallAppearanceIndices[static_cast<std::size_t>(customizingBallIndex)];
  index = CycledIndex(index, +1, count);
  ShowBallPreview(customizingBallIndex);
}

void MainMenuSceneManager::OnCustomizeBallPageHookRatingLeftArrowButtonClicked() {
  float& rating = Setting().BallHookRatings[static_cast<std::size_t>(customizingBallIndex)];
  const float usable = UsableHookRating(rating);
  if (!(usable > LowestHookRating)) return;
  rating = usable - HookRatingStep;
  ShowHookRating(rating);
}

void MainMenuSceneManager::OnCustomizeBallPageHookRatingRightArrowButtonClicked() {
  float& rating = Setting().BallHookRatings[static_cast<std::size_t>(customizingBallIndex)];
  const float usable = UsableHookRating(rating);
  if (!(usable < HighestHookRating)) return;
  rating = usable + HookRatingStep;
  ShowHookRating(rating);
}

void MainMenuSceneManager::OnCustomizeBallPageBackButtonClicked() { LeaveAppearancePage(CustomizeBallPage); }

// ---- pins page ----

void MainMenuSceneManager::OnCustomizePinsPageAppearanceLeftArrowButtonClicked() {
  const int count = static_cast<int>(GameManager::Instance().PinMaterials.size());
  if (count == 0) return;
  Setting().PinAppearanceIndex = CycledIndex(Setting().PinAppearanceIndex, -1, count);
  ShowPinPreview();
}

void MainMenuSceneManager::OnCustomizePinsPageAppearanceRightArrowButtonClicked() {
  const int count = static_cast<int>(GameManager::Instance().PinMaterials.size());
  if (count == 0) return;
  Setting().PinAppearanceIndex = CycledIndex(Setting().PinAppearanceIndex, +1, count);
  ShowPinPreview();
}

void MainMenuSceneManager::OnCustomizePinsPageBackButtonClicked() { LeaveAppearancePage(CustomizePinsPage); }

// ---- ten-pin alley page ----

void MainMenuSceneManager::OnCustomizeTenPinAlleyPageAppearanceLeftArrowButtonClicked() {
  const int count = static_cast<int>(TenPinAlleyAppearanceScreenshots.size());
  if (count == 0) return;
  int& index = Setting().TenPinAlleyAppearanceIndex;
  index = CycledIndex(index, -1, count);
  ShowAlleyAppearance(TenPinAlleyAppearanceImage, TenPinAlleyAppearanceScreenshots, index);
}

void MainMenuSceneManager::OnCustomizeTenPinAlleyPageAppearanceRightArrowButtonClicked() {
  const int count = static_cast<int>(TenPinAlleyAppearanceScreenshots.size());
  if (count == 0) return;
  int& index = Setting().TenPinAlleyAppearanceIndex;
  index = CycledIndex(index, +1, count);
  ShowAlleyAppearance(TenPinAlleyAppearanceImage, TenPinAlleyAppearanceScreenshots, index);
}

void MainMenuSceneManager::OnCustomizeTenPinAlleyPagePreferredOilPatternLeftArrowButtonClicked() {
  int& index = Setting().TenPinAlleyPreferredOilPatternIndex;
  index = CycledIndex(index, -1, static_cast<int>(GameManager::Instance().OilMaps.size()));
  ShowPreferredOilPattern();
}

void MainMenuSceneManager::OnCustomizeTenPinAlleyPagePreferredOilPatternRightArrowButtonClicked() {
  int& index = Setting().TenPinAlleyPreferredOilPatternIndex;
  index = CycledIndex(index, +1, static_cast<int>(GameManager::Instance().OilMaps.size()));
  ShowPreferredOilPattern();
}

void MainMenuSceneManager::OnCustomizeTenPinAlleyPageVisualizeOilPatternLeftArrowButtonClicked() {
  Setting().IsVisualizeTenPinAlleyOilPattern = !Setting().IsVisualizeTenPinAlleyOilPattern;
  ShowVisualizeOilPattern();
}

void MainMenuSceneManager::OnCustomizeTenPinAlleyPageVisualizeOilPatternRightArrowButtonClicked() {
  Setting().IsVisualizeTenPinAlleyOilPattern = !Setting().IsVisualizeTenPinAlleyOilPattern;
  ShowVisualizeOilPattern();
}

void MainMenuSceneManager::OnCustomizeTenPinAlleyPageBackButtonClicked() {
  LeaveAppearancePage(CustomizeTenPinAlleyPage);
}

// ---- hundred-pin alley page ----

void MainMenuSceneManager::OnCustomizeHundredPinAlleyPageAppearanceLeftArrowButtonClicked() {
  const int count = static_cast<int>(HundredPinAlleyAppearanceScreenshots.size());
  if (count == 0) return;
  int& index = Setting().HundredPinAlleyAppearanceIndex;
  index = CycledIndex(index, -1, count);
  ShowAlleyAppearance(HundredPinAlleyAppearanceImage, HundredPinAlleyAppearanceScreenshots, index);
}

void MainMenuSceneManager::OnCustomizeHundredPinAlleyPageAppearanceRightArrowButtonClicked() {
  const int count = static_cast<int>(HundredPinAlleyAppearanceScreenshots.size());
  if (count == 0) return;
  int& index = Setting().HundredPinAlleyAppearanceIndex;
  index = CycledIndex(index, +1, count);
  ShowAlleyAppearance(HundredPinAlleyAppearanceImage, HundredPinAlleyAppearanceScreenshots, index);
}

void MainMenuSceneManager::OnCustomizeHundredPinAlleyPageBackButtonClicked() {
  LeaveAppearancePage(CustomizeHundredPinAlleyPage);
}

// ---- sounds page ----

void MainMenuSceneManager::OnCustomizeSoundsPageEffectsToogleValueChanged(bool isOn) {
  if (isUpdatingCustomizeSoundsPageContents) return;
  Setting().IsEffectsSoundsEnabled = isOn;
  Setting().Save();
}

void MainMenuSceneManager::OnCustomizeSoundsPageCrowdsToogleValueChanged(bool isOn) {
  if (isUpdatingCustomizeSoundsPageContents) return;
  Setting().IsCrowdsSoundsEnabled = isOn;
  Setting().Save();
}

void MainMenuSceneManager::OnCustomizeSoundsPageBackButtonClicked() { ShowPage(CustomizeSoundsPage, CustomizePage); }
