// The main menu's shot tracking pages: the customise page of the tracking card's units and
// the card's and the path preview's switches, and the statistics page of the player's tracked balls.
#include <cstdio>

#include "engine/storage.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/toggle.h"
#include "frontend/main_menu_scene_manager.h"
#include "frontend/shot_statistics_text.h"
#include "records/bowler_setting.h"
#include "records/score_history.h"
#include "services/games_service.h"

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

void SetText(engine::TextWidget* text, const std::string& value) {
  if (text != nullptr) text->Text = value;
}

}  // namespace

std::array<std::string, 4> ShotStatisticsColumn(const services::TrackedBallAverage& average, MeasureUnits units) {
  if (average.Count == 0) return {"0", "-", "-", "-"};
  char angle[32];
  char board[32];
  char speed[32];
  std::snprintf(angle, sizeof angle, "%.1f\xC2\xB0", static_cast<double>(average.EntryAngle));
  std::snprintf(board, sizeof board, "%.1f", static_cast<double>(average.BoardAtPins));
  std::snprintf(speed, sizeof speed, "%.1f %s", SpeedInUnits(average.SpeedRelease, units), SpeedUnitName(units));
  return {std::to_string(average.Count), angle, board, speed};
}

std::string ShotStatisticsSummary(const services::TrackedBallSummary& summary) {
  const int count = summary.Strikes.Count + summary.NonStrikes.Count;
  if (count == 0) return "";
  return "Your last " + std::to_string(count) + (count == 1 ? " ten-pin ball" : " ten-pin balls") +
         " at a full rack";
}

void MainMenuSceneManager::ShowShotTrackingUnits() {
  SetText(CustomizeShotTrackingPageUnitsValueText, MeasureUnitsName(shotTrackingSetting.Units));
}

void MainMenuSceneManager::OnCustomizePageShotTrackingButtonClicked() {
  ShowPage(CustomizePage, CustomizeShotTrackingPage);
  isUpdatingShotTrackingPageContents = true;
  if (CustomizeShotTrackingPageCardToggle != nullptr) {
    CustomizeShotTrackingPageCardToggle->SetIsOn(shotTrackingSetting.IsCardShown);
  }
  if (CustomizeShotTrackingPagePreviewToggle != nullptr) {
    CustomizeShotTrackingPagePreviewToggle->SetIsOn(shotTrackingSetting.IsPathPreviewShown);
  }
  isUpdatingShotTrackingPageContents = false;
  ShowShotTrackingUnits();
}

void MainMenuSceneManager::OnCustomizeShotTrackingPageUnitsArrowButtonClicked() {
  shotTrackingSetting.Units =
      shotTrackingSetting.Units == MeasureUnits::Metric ? MeasureUnits::Imperial : MeasureUnits::Metric;
  ShowShotTrackingUnits();
  (void)shotTrackingSetting.Save(engine::Storage::DataFolder());
}

void MainMenuSceneManager::OnCustomizeShotTrackingPageCardToggleValueChanged(bool isOn) {
  if (isUpdatingShotTrackingPageContents) return;
  shotTrackingSetting.IsCardShown = isOn;
  (void)shotTrackingSetting.Save(engine::Storage::DataFolder());
}

void MainMenuSceneManager::OnCustomizeShotTrackingPagePreviewToggleValueChanged(bool isOn) {
  if (isUpdatingShotTrackingPageContents) return;
  shotTrackingSetting.IsPathPreviewShown = isOn;
  (void)shotTrackingSetting.Save(engine::Storage::DataFolder());
}

void MainMenuSceneManager::OnCustomizeShotTrackingPageBackButtonClicked() {
  ShowPage(CustomizeShotTrackingPage, CustomizePage);
}

void MainMenuSceneManager::OnCustomizePageBowlerButtonClicked() {
  ShowPage(CustomizePage, CustomizeBowlerPage);
  SetText(CustomizeBowlerPageHandValueText, BowlingHandName(BowlerSetting::Load(engine::Storage::DataFolder()).IsLeftHanded));
}

void MainMenuSceneManager::OnCustomizeBowlerPageHandArrowButtonClicked() {
  BowlerSetting setting = BowlerSetting::Load(engine::Storage::DataFolder());
  setting.IsLeftHanded = !setting.IsLeftHanded;
  SetText(CustomizeBowlerPageHandValueText, BowlingHandName(setting.IsLeftHanded));
  (void)setting.Save(engine::Storage::DataFolder());
}

void MainMenuSceneManager::OnCustomizeBowlerPageBackButtonClicked() { ShowPage(CustomizeBowlerPage, CustomizePage); }

void MainMenuSceneManager::FillShotStatistics() {
  // Read when the page opens: the sign-in finishes after the menu's start.
  services::IGamesService& games = services::GamesService::Instance();
  const services::TrackedBallSummary summary =
      services::SummarizeTrackedBalls(games.IsSignedIn() ? games.TrackedBalls() : std::vector<services::TrackedBall>{}, 10);
  const bool any = summary.Strikes.Count + summary.NonStrikes.Count > 0;
  Show(ShotStatisticsPageTable, any);
  Show(ShotStatisticsPageEmptyText, !any);
  SetText(ShotStatisticsPageEmptyText, games.IsSignedIn() ? ShotStatisticsEmptyLine
                                                          : ShotStatisticsSignedOutLine);
  SetText(ShotStatisticsPageSummaryText, ShotStatisticsSummary(summary));
  const auto strikes = ShotStatisticsColumn(summary.Strikes, shotTrackingSetting.Units);
  const auto others = ShotStatisticsColumn(summary.NonStrikes, shotTrackingSetting.Units);
  for (std::size_t i = 0; i < strikes.size(); ++i) {
    SetText(ShotStatisticsPageStrikeTexts[i], strikes[i]);
    SetText(ShotStatisticsPageNonStrikeTexts[i], others[i]);
  }

  // The pictures, small on this page and large on the picture page, drawn from the same figures.
  ScoreHistory history(engine::Storage::DataFolder());
  (void)history.Load();
  const auto balls = games.IsSignedIn() ? games.TrackedBalls() : std::vector<services::TrackedBall>{};
  const auto line = bowling_pictures::ScoreLineOf(history.Scores());
  const auto dots = bowling_pictures::PinDotsOf(balls);
  const auto bins = bowling_pictures::StrikesByEntryAngle(balls);
  const auto curve = bowling_pictures::LoadCarryCurve();
  for (const auto& pictures : {ShotStatisticsPagePictures, ShotPicturePagePictures}) {
    for (bowling_pictures::BowlingPicture* picture : pictures) {
      if (picture == nullptr) continue;
      switch (picture->PictureKind()) {
        case bowling_pictures::Kind::Scores: picture->ShowScores(line); break;
        case bowling_pictures::Kind::PinDots: picture->ShowPinDots(dots); break;
        case bowling_pictures::Kind::EntryAngles: picture->ShowEntryAngles(bins, curve); break;
      }
    }
  }
}

void MainMenuSceneManager::OnShotStatisticsPagePictureClicked(bowling_pictures::Kind kind) {
  ShowPage(ShotStatisticsPage, ShotPicturePage);
  for (bowling_pictures::BowlingPicture* picture : ShotPicturePagePictures) {
    Show(picture, picture != nullptr && picture->PictureKind() == kind);
  }
  SetText(ShotPicturePageTitleText, ShotPictureTitle(kind));
}

void MainMenuSceneManager::OnShotPicturePageBackButtonClicked() { ShowPage(ShotPicturePage, ShotStatisticsPage); }

void MainMenuSceneManager::OnTenPinGamePageShotStatisticsButtonClicked() {
  ShowPage(TenPinGamePage, ShotStatisticsPage);
  FillShotStatistics();
}

void MainMenuSceneManager::OnShotStatisticsPageBackButtonClicked() { ShowPage(ShotStatisticsPage, TenPinGamePage); }
