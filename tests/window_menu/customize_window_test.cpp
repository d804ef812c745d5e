#include <cstddef>
#include <string>

#include "engine/ui/text_widget.h"
#include "menu_window_fixture.h"
#include "session/game_manager.h"

using menu_window_test::MenuWindowTest;

class CustomizeWindowTest : public MenuWindowTest {
protected:
  std::string ShownText(const std::string& name) {
    auto* text = dynamic_cast<engine::TextWidget*>(ShownWidget(name));
    return text != nullptr ? text->Text : "<not shown>";
  }
};

// The first ball's look stepped left past the first entry (to the last) and its hook rating
// moved with both arrows; the back button saves, and the file the tool reads holds both.
TEST_F(CustomizeWindowTest, BallLookAndHookRatingAreSavedOnLeavingThePage) {
  StartAtMainMenu();
  ClickText("Customize");
  ClickText("Ball");
  ASSERT_EQ(ShownText("BallHookRatingValueText"), "3.0") << "a fresh first ball rates 3.0";

  const std::size_t lookCount = GameManager::Instance().BallMaterials.size();
  ASSERT_GE(lookCount, 2u);
  const std::string firstLook = ShownText("BallAppearanceNameText");
  ClickNamed("CustomizeBallPageAppearanceLeftArrowButton");
  EXPECT_NE(ShownText("BallAppearanceNameText"), firstLook) << "the look's name follows the arrow";
  for (int i = 0; i < 3; ++i) ClickNamed("CustomizeBallPageHookRatingRightArrowButton");
  ClickNamed("CustomizeBallPageHookRatingLeftArrowButton");
  EXPECT_EQ(ShownText("BallHookRatingValueText"), "4.0");

  const auto file = dataFolder / "PlayerSetting.bin";
  EXPECT_FALSE(std::filesystem::exists(file)) << "the page saves only when it is left";
  ClickNamed("CustomizeBallPageBackButton");
  ASSERT_TRUE(WaitForShown("CustomizePage"));

  const nlohmann::json dump = DumpRecord(file);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["BallAppearanceIndices"], nlohmann::json::array({static_cast<int>(lookCount) - 1, 1}));
  EXPECT_EQ(dump["BallHookRatings"], nlohmann::json::array({4.0, 1.0})) << "the second ball keeps its own rating";
}
