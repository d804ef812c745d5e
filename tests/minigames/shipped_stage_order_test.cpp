// The shipped stages stand in the order of the solver's figures committed beside them: each
// figure belongs to the stage at its place (same name), AngryBowl's difficulty never falls below
// the one three places before, every structure is cleared within its budget, and the splits run
// from the best converted to the worst under Professional variation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage.h"
#include "minigames/splits_stage.h"
#include "minigames/stage_file.h"

namespace {

nlohmann::json LoadStages(const std::string& resource) {
  auto bytes = engine::Storage::LoadResource(resource);
  if (!bytes) return {};
  nlohmann::json root = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  return root.is_object() && root.contains("stages") ? root["stages"] : nlohmann::json{};
}

TEST(ShippedStageOrderTest, AngryBowlDifficultyRisesAlongTheStages) {
  engine::Storage::ResetForTests();
  auto game = AngryBowl::LoadGameData();
  ASSERT_TRUE(game);
  const nlohmann::json figures = LoadStages("stages/angrybowl/solutions.json");
  ASSERT_EQ(figures.size(), game->Stages.size());
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const nlohmann::json& s = figures[i];
    SCOPED_TRACE("stage " + std::to_string(i + 1) + " " + game->Stages[i].Name);
    EXPECT_EQ(s.value("name", ""), game->Stages[i].Name) << "the figures belong to another stage";
    EXPECT_TRUE(s.value("cleared", false));
    EXPECT_LE(s.value("balls_needed", 1000), game->MaxBallCount);
    if (i >= 3) {
      EXPECT_GE(s.value("difficulty", 0.0), figures[i - 3].value("difficulty", 0.0));
    }
  }
}

TEST(ShippedStageOrderTest, SplitsRunFromTheBestConvertedToTheWorst) {
  engine::Storage::ResetForTests();
  auto game = SplitsChallenge::LoadGameData();
  ASSERT_TRUE(game);
  const nlohmann::json figures = LoadStages("stages/splits/solutions.json");
  ASSERT_EQ(figures.size(), game->Stages.size());
  for (std::size_t i = 0; i < figures.size(); ++i) {
    SCOPED_TRACE("stage " + std::to_string(i + 1) + " " + game->Stages[i].Name);
    EXPECT_EQ(figures[i].value("name", ""), game->Stages[i].Name) << "the figures belong to another leave";
    EXPECT_TRUE(figures[i].value("makeable", false));
    if (i >= 1) {
      EXPECT_LE(figures[i].value("professional", 0.0), figures[i - 1].value("professional", 0.0));
    }
  }
}

}  // namespace
