#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/storage.h"
#include "engine/ui/toggle.h"
#include "looks/look_names.h"
#include "looks/customize_oil_pattern_view.h"
#include "main_menu_test_fixture.h"
#include "records/player_setting.h"

namespace {

class CustomizePagesTest : public MainMenuTest {
 protected:
  // Signed in, on the customise page.
  MainMenuSceneManager& OpenCustomizePage() {
    SignInFirst();
    MainMenuSceneManager& menu = OpenMenu();
    Tap("CustomizeButton");
    return menu;
  }
  bool HasSettingsFile() { return std::filesystem::exists(folder / PlayerSetting::FileName); }
  // The settings as the file now holds them.
  PlayerSetting Saved() { return PlayerSetting(folder); }
  const std::string& BallMaterial() { return Find<engine::MeshRenderer>("BallRenderer")->Material; }
  GameManager& Gm() { return GameManager::Instance(); }
};

}  // namespace

TEST_F(CustomizePagesTest, BallLooksWrapAndTheTwoBallsKeepTheirOwnLookAndRating) {
  OpenCustomizePage();
  Tap("CustomizeBallButton");
  ASSERT_TRUE(IsShown("CustomizeBallPage"));
  EXPECT_TRUE(IsShown("BallPreview")) << "the 3-D ball turns on its page";
  const std::vector<std::string>& looks = Gm().BallMaterials;
  ASSERT_GE(looks.size(), 3u);
  EXPECT_EQ(BallMaterial(), looks[0]);
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "3.0");

  Tap("CustomizeBallPageAppearanceLeftArrowButton");  // first → last
  EXPECT_EQ(BallMaterial(), looks.back());
  EXPECT_EQ(TextOf("BallAppearanceNameText"), LookDisplayName(looks.back(), "Ball"));
  Tap("CustomizeBallPageAppearanceRightArrowButton");  // last → first
  EXPECT_EQ(BallMaterial(), looks[0]);
  Tap("CustomizeBallPageAppearanceRightArrowButton");
  Tap("CustomizeBallPageAppearanceRightArrowButton");
  Tap("CustomizeBallPageHookRatingRightArrowButton");
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "3.5");

  Tap("ChangeBallButton2");
  EXPECT_FALSE(Find<engine::Button>("ChangeBallButton2")->Interactable);
  EXPECT_TRUE(Find<engine::Button>("ChangeBallButton1")->Interactable);
  EXPECT_EQ(BallMaterial(), looks[1]) << "ball 2's own look";
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "1.0") << "ball 2's own rating";
  Tap("CustomizeBallPageHookRatingLeftArrowButton");  // at 1: nothing
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "1.0");
  Tap("ChangeBallButton1");
  EXPECT_EQ(BallMaterial(), looks[2]);
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "3.5");

  // The record changed in place; the file only when the page is left.
  const PlayerSetting& s = Gm().PlayerSetting();
  EXPECT_EQ(s.BallAppearanceIndices, (std::array<int, 2>{2, 1}));
  EXPECT_EQ(s.BallHookRatings, (std::array<float, 2>{3.5f, 1.0f}));
  EXPECT_FALSE(HasSettingsFile());
  Tap("CustomizeBallPageBackButton");
  EXPECT_TRUE(IsShown("CustomizePage"));
  EXPECT_FALSE(IsShown("BallPreview"));
  ASSERT_TRUE(HasSettingsFile());
  PlayerSetting saved = Saved();
  EXPECT_EQ(saved.BallAppearanceIndices, (std::array<int, 2>{2, 1}));
  EXPECT_EQ(saved.BallHookRatings, (std::array<float, 2>{3.5f, 1.0f}));
  EXPECT_EQ(engine::Storage::ReadFile(folder / PlayerSetting::FileName), s.Encode());
}

TEST_F(CustomizePagesTest, HookRatingStopsAtTenAndAtOne) {
  MainMenuSceneManager& menu = OpenCustomizePage();
  Tap("CustomizeBallButton");
  for (int i = 0; i < 20; ++i) menu.OnCustomizeBallPageHookRatingRightArrowButtonClicked();
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "10.0");
  Tap("CustomizeBallPageHookRatingRightArrowButton");
  EXPECT_EQ(Gm().PlayerSetting().BallHookRatings[0], 10.0f);
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "10.0");
  for (int i = 0; i < 30; ++i) menu.OnCustomizeBallPageHookRatingLeftArrowButtonClicked();
  EXPECT_EQ(Gm().PlayerSetting().BallHookRatings[0], 1.0f);
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "1.0");
}

TEST_F(CustomizePagesTest, PinsAndAlleyLooksWrapAndShowTheirPicture) {
  MainMenuSceneManager& menu = OpenCustomizePage();
  Tap("CustomizePinsButton");
  EXPECT_TRUE(IsShown("PinPreview"));
  const auto& pins = Gm().PinMaterials;
  Tap("CustomizePinsPageAppearanceLeftArrowButton");
  EXPECT_EQ(Gm().PlayerSetting().PinAppearanceIndex, static_cast<int>(pins.size()) - 1);
  EXPECT_EQ(Find<engine::MeshRenderer>("PinRenderer")->Material, pins.back());
  Tap("CustomizePinsPageAppearanceRightArrowButton");
  EXPECT_EQ(Find<engine::MeshRenderer>("PinRenderer")->Material, pins[0]);
  Tap("CustomizePinsPageBackButton");
  EXPECT_EQ(Saved().PinAppearanceIndex, 0);

  // Ten-pin alley: index 9 of 11 by default; two steps right wrap to 0.
  Tap("CustomizeTenPinAlleyButton");
  auto* image = Find<engine::ImageWidget>("TenPinAlleyAppearanceImage");
  EXPECT_EQ(image->TextureName, menu.TenPinAlleyAppearanceScreenshots.at(9));
  Tap("CustomizeTenPinAlleyPageAppearanceRightArrowButton");
  Tap("CustomizeTenPinAlleyPageAppearanceRightArrowButton");
  EXPECT_EQ(Gm().PlayerSetting().TenPinAlleyAppearanceIndex, 0);
  EXPECT_EQ(image->TextureName, menu.TenPinAlleyAppearanceScreenshots.at(0));
  Tap("CustomizeTenPinAlleyPageBackButton");

  Tap("CustomizeHundredPinAlleyButton");
  Tap("CustomizeHundredPinAlleyPageAppearanceRightArrowButton");  // 10 of 11 → 0
  EXPECT_EQ(Find<engine::ImageWidget>("HundredPinAlleyAppearanceImage")->TextureName,
            menu.HundredPinAlleyAppearanceScreenshots.at(0));
  Tap("CustomizeHundredPinAlleyPageBackButton");
  PlayerSetting saved = Saved();
  EXPECT_EQ(saved.TenPinAlleyAppearanceIndex, 0);
  EXPECT_EQ(saved.HundredPinAlleyAppearanceIndex, 0);
}

TEST_F(CustomizePagesTest, OilPatternTextDrawingAndVisualiseSwitch) {
  OpenCustomizePage();
  Tap("CustomizeTenPinAlleyButton");
  EXPECT_EQ(TextOf("TenPinAlleyPreferredOilPatternValueText"), "House (42 feet)");
  auto* view = Find<CustomizeOilPatternView>("TenPinAlleyOilPatternView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ShownOilMap(), Gm().OilMaps[0]);
  // House: heavy in the middle near the foul line, dry past its 42 feet (cells of 2.5 ft).
  const int middle = view->Columns() / 2;
  EXPECT_GT(view->CellOilPercent(0, middle), 90.0f);
  EXPECT_LT(view->CellOilPercent(0, 0), view->CellOilPercent(0, middle));
  EXPECT_LE(view->CellOilPercent(view->Rows() - 1, middle), 1.0f);
  EXPECT_NE(view->Cell(0, middle).Color, view->Cell(view->Rows() - 1, middle).Color);

  Tap("CustomizeTenPinAlleyPagePreferredOilPatternLeftArrowButton");  // first → last
  const OilMap* last = Gm().OilMaps.back();
  EXPECT_EQ(TextOf("TenPinAlleyPreferredOilPatternValueText"),
            last->FakeName + " (" + std::to_string(last->Length) + " feet)");
  EXPECT_EQ(view->ShownOilMap(), last);
  Tap("CustomizeTenPinAlleyPagePreferredOilPatternRightArrowButton");  // last → first
  Tap("CustomizeTenPinAlleyPagePreferredOilPatternRightArrowButton");
  EXPECT_EQ(Gm().PlayerSetting().TenPinAlleyPreferredOilPatternIndex, 1);
  EXPECT_EQ(TextOf("TenPinAlleyPreferredOilPatternValueText"), "Gecko (39 feet)");

  EXPECT_EQ(TextOf("TenPinAlleyVisualizeOilPatternValueText"), "No");
  for (const char* arrow : {"CustomizeTenPinAlleyPageVisualizeOilPatternLeftArrowButton",
                            "CustomizeTenPinAlleyPageVisualizeOilPatternRightArrowButton"}) {
    Tap(arrow);
    EXPECT_EQ(TextOf("TenPinAlleyVisualizeOilPatternValueText"), "Yes") << arrow;
    Tap(arrow);
    EXPECT_EQ(TextOf("TenPinAlleyVisualizeOilPatternValueText"), "No") << arrow;
  }
  Tap("CustomizeTenPinAlleyPageVisualizeOilPatternRightArrowButton");
  Tap("CustomizeTenPinAlleyPageBackButton");
  PlayerSetting saved = Saved();
  EXPECT_EQ(saved.TenPinAlleyPreferredOilPatternIndex, 1);
  EXPECT_TRUE(saved.IsVisualizeTenPinAlleyOilPattern);
}

TEST_F(CustomizePagesTest, SoundTogglesSaveOnEachChangeButOpeningThePageDoesNot) {
  PlayerSetting stored(folder, DefaultsOnly{});
  stored.IsEffectsSoundsEnabled = false;
  stored.Save();
  OpenCustomizePage();
  std::filesystem::remove(folder / PlayerSetting::FileName);  // any write now shows
  Tap("CustomizeSoundsButton");
  auto* effects = Find<engine::Toggle>("CustomizeSoundsPageEffectsToggle");
  auto* crowds = Find<engine::Toggle>("CustomizeSoundsPageCrowdsToggle");
  EXPECT_FALSE(effects->IsOn());
  EXPECT_TRUE(crowds->IsOn());
  EXPECT_FALSE(HasSettingsFile()) << "loading the toggles is not the player's change";

  Tap("CustomizeSoundsPageEffectsToggle");
  ASSERT_TRUE(HasSettingsFile());
  EXPECT_TRUE(Saved().IsEffectsSoundsEnabled);
  Tap("CustomizeSoundsPageCrowdsToggle");
  EXPECT_FALSE(Saved().IsCrowdsSoundsEnabled);
  EXPECT_TRUE(Saved().IsEffectsSoundsEnabled);

  std::filesystem::remove(folder / PlayerSetting::FileName);
  Tap("CustomizeSoundsPageBackButton");
  EXPECT_TRUE(IsShown("CustomizePage"));
  EXPECT_FALSE(HasSettingsFile()) << "the sounds page's back button saves nothing";
  Tap("CustomizeSoundsButton");
  EXPECT_TRUE(effects->IsOn());
  EXPECT_FALSE(HasSettingsFile()) << "nor does opening the page again";
}

// Values no page can set are left at their defaults when the settings are read, so the pages
// open on the saved looks and on defaults for the damaged ones.
TEST_F(CustomizePagesTest, TheMenuOpensWithTheSavedLooksAndDefaultsForDamagedValues) {
  PlayerSetting stored(folder, DefaultsOnly{});
  stored.BallAppearanceIndices = {3, 40};
  stored.BallHookRatings = {7.5f, std::nanf("")};
  stored.PinAppearanceIndex = -4;
  stored.TenPinAlleyPreferredOilPatternIndex = 12;
  stored.IsVisualizeTenPinAlleyOilPattern = true;
  stored.Save();
  MainMenuSceneManager& menu = OpenCustomizePage();
  const auto& looks = Gm().BallMaterials;
  EXPECT_EQ(BallMaterial(), looks[3]);
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "7.5");
  EXPECT_EQ(Find<engine::MeshRenderer>("PinRenderer")->Material, Gm().PinMaterials[0]);
  EXPECT_EQ(TextOf("TenPinAlleyPreferredOilPatternValueText"), "House (42 feet)");
  EXPECT_EQ(TextOf("TenPinAlleyVisualizeOilPatternValueText"), "Yes");

  Tap("CustomizeBallButton");
  Tap("ChangeBallButton2");
  EXPECT_EQ(BallMaterial(), looks[1]) << "ball 2's default look";
  EXPECT_EQ(TextOf("BallHookRatingValueText"), "1.0") << "ball 2's default rating";
  menu.OnCustomizeBallPageAppearanceLeftArrowButtonClicked();
  EXPECT_EQ(Gm().PlayerSetting().BallAppearanceIndices[1], 0);
  menu.OnCustomizeBallPageHookRatingRightArrowButtonClicked();
  EXPECT_EQ(Gm().PlayerSetting().BallHookRatings[1], 1.5f);
  menu.OnCustomizeTenPinAlleyPagePreferredOilPatternRightArrowButtonClicked();
  EXPECT_EQ(Gm().PlayerSetting().TenPinAlleyPreferredOilPatternIndex, 1);
}

TEST(CustomizeLookNames, WordsOfTheMaterialNameWithoutItsKind) {
  EXPECT_EQ(LookDisplayName("BallOceanSwirl", "Ball"), "Ocean Swirl");
  EXPECT_EQ(LookDisplayName("PinGold", "Pin"), "Gold");
  EXPECT_EQ(LookDisplayName("CurtainWallCity", "CurtainWall"), "City");
  EXPECT_EQ(LookDisplayName("Ball", "Ball"), "Ball");
  EXPECT_EQ(LookDisplayName("", "Ball"), "");
}
