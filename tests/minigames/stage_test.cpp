// The stages of the structure mini-game: the cleared test, the poses a stage is rebuilt from,
// the stage files and their checks, the block kinds' hit sounds, every shipped stage standing
// still on its own, and the solver on a stage a single ball clears.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/content_manifest.h"
#include "engine/storage.h"
#include "engine/physics/physics.h"
#include "minigames/building_block.h"
#include "minigames/stage.h"
#include "minigames/stage_file.h"
#include "minigames/stage_rig.h"
#include "minigames/stage_solver.h"

namespace {

using namespace AngryBowl;
using engine::Quat;
using engine::Vec3;

StageData OneBoxThreePins() {
  StageData s;
  s.Name = "test";
  s.Blocks.push_back({BlockKind::CardboardBox, {0.3f, 0.3f, 0.3f}, {0, 0.15f, 18.2f}, {}, false});
  for (float x : {-0.15f, 0.0f, 0.15f}) s.Pins.push_back({{x, 0, 18.65f}, {}});
  return s;
}

// A pin counts as down by its tilt alone: upright but moved still stands, 15 degrees is down.
TEST(StageTest, APinIsDownByItsTiltAlone) {
  struct Case {
    float tiltDegrees;
    Vec3 shift;
    bool cleared;
  };
  const Case cases[] = {{0, {}, false}, {14.5f, {}, false}, {0, {0.6f, 0.3f, 0.5f}, false}, {15.5f, {}, true},
                        {90, {}, true}, {180, {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiltDegrees);
    StageRig rig(OneBoxThreePins());
    for (Pin* pin : rig.GetStage().Pins) {
      pin->Body().ResetPose(pin->Body().Position() + c.shift,
                            Quat::AxisAngle({1, 0, 0}, engine::Deg2Rad(c.tiltDegrees)));
    }
    EXPECT_EQ(rig.GetStage().IsAllPinsFallen(), c.cleared);
  }
  EXPECT_TRUE(StageRig(StageData{}).GetStage().IsAllPinsFallen()) << "a stage without pins is cleared";
  EXPECT_EQ(UpTiltDegrees(Quat{0, 0, 0, 0}), 0) << "an axis that cannot be compared counts as upright";
}

TEST(StageTest, ResetPutsEveryPieceBackAtRest) {
  StageRig rig(OneBoxThreePins());
  const StageSnapshot built = rig.Snapshot();
  ASSERT_TRUE(rig.PlayBall(AutoplayShot{0, 0, 0, 12}));  // straight through the box into the pins
  EXPECT_GT(rig.MaxDisplacementFrom(built), 0.2f);
  rig.GetStage().Reset();
  EXPECT_LT(rig.MaxDisplacementFrom(built), 1e-5f);
  for (const Pin* pin : rig.GetStage().Pins) EXPECT_EQ(pin->Body().LinearVelocity().Length(), 0);
  EXPECT_FALSE(rig.GetStage().IsAllPinsFallen());
}

TEST(StageFileTest, ReadsAStageAndRefusesBrokenOnes) {
  std::string error;
  auto stage = ParseStage(R"({"name": "ok", "pins": [{"position": [0, 0.3, 19]}],
      "blocks": [{"kind": "MetalBarrel", "size": [0.31, 0.41, 0.31], "position": [0, 0.2, 19], "rotation": [0, 0, 90]},
                 {"kind": "Static", "size": [1, 0.5, 0.1], "position": [0, 0.25, 18]}]})",
                          error);
  ASSERT_TRUE(stage) << error;
  EXPECT_EQ(stage->Blocks[0].Kind, BlockKind::MetalBarrel);
  EXPECT_FLOAT_EQ(stage->Blocks[0].RotationDegrees.z, 90);
  EXPECT_TRUE(stage->Blocks[1].IsStatic) << "a static kind is static";
  auto again = ParseStage(StageToJson(*stage), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->Blocks.size(), 2u);

  struct Bad {
    const char* text;
    const char* reason;
  };
  const Bad bad[] = {
      {"[1, 2]", "a stage must be a JSON object"},
      {"{\"blocks\": []}", "\"pins\" must be a list"},
      {R"({"pins": [{"position": [0, 0]}]})", "pin 1: \"position\" must be a list of three numbers"},
      {R"({"pins": [{"position": [0, 1e9, 0]}]})", "pin 1: \"position\" must hold numbers within ±40"},
      {R"({"pins": [], "blocks": [{"kind": "Brick", "size": [1, 1, 1], "position": [0, 0, 0]}]})",
       "block 1: \"kind\" must be CardboardBox, MetalBarrel, MetalTruss, WoodPlank or Static"},
      {R"({"pins": [], "blocks": [{"kind": "WoodPlank", "size": [1, 0, 1], "position": [0, 0, 0]}]})",
       "block 1: every side of \"size\" must be at least 0.01 m"},
      {R"({"pins": [], "blocks": [{"kind": "WoodPlank", "size": [1, 1, 1], "position": [0, 0, 0], "static": 1}]})",
       "block 1: \"static\" must be true or false"},
      {"{not json", "not valid JSON"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(ParseStage(b.text, error)) << b.text;
    EXPECT_EQ(error, b.reason);
  }
}

TEST(StageFileTest, ThirtyStagesShipWithTheirBudget) {
  auto game = LoadGameData();
  ASSERT_TRUE(game);
  EXPECT_EQ(game->Stages.size(), 30u);
  EXPECT_GT(game->MaxBallCount, 0);
  EXPECT_EQ(LoadSolutions().Stages.size(), 30u) << "every stage has its solution";
}

// A stage list is played whole or not at all: a stage file that is missing, broken or damaged
// (its checksum differs, even when it still parses) refuses the list with the file's name,
// rather than leaving the stage out and renumbering the rest.
TEST(StageFileTest, AStageThatFailsToReadRefusesTheWholeListNamingTheFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sixtyfeet_stages_" + std::to_string(::getpid()));
  const std::string stage = R"({"name": "One", "pins": [{"position": [0, 0, 19]}]})";
  auto write = [](const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  };
  struct Case {
    const char* Name;
    std::function<void(const std::filesystem::path& stages)> Damage;
    std::string Error;  // after the folder's path
  };
  const Case cases[] = {
      {"sound", [](const auto&) {}, ""},
      {"a broken first stage", [&](const auto& d) { write(d / "stage_01.json", "{\"pins\": [{\"posi"); },
       "stage_01.json does not match its checksum in content_manifest.json (the file is damaged)"},
      {"a broken first stage in a folder without checksums",
       [&](const auto& d) {
         write(d / "stage_01.json", "{\"pins\": [{\"posi");
         std::filesystem::remove(d.parent_path().parent_path() / engine::ContentManifestName);
       },
       "stage_01.json is broken: not valid JSON"},
      {"a missing stage", [](const auto& d) { std::filesystem::remove(d / "stage_02.json"); },
       "stage_02.json is missing or cannot be read"},
      {"a stage that parses but is not the one shipped",
       [&](const auto& d) { write(d / "stage_02.json", R"({"name": "One", "pins": [{"position": [0, 0, 18]}]})"); },
       "stage_02.json does not match its checksum in content_manifest.json (the file is damaged)"},
      {"an empty list", [&](const auto& d) { write(d / "game.json", R"({"MaxBallCount": 5, "StageClearBonusBallCount": 1, "stages": []})"); },
       "game.json is broken: it lists no stages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(folder);
    const std::filesystem::path stages = folder / "stages" / "angrybowl";
    write(stages / "game.json", R"({"MaxBallCount": 5, "StageClearBonusBallCount": 1, "stages": ["stage_01.json", "stage_02.json"]})");
    write(stages / "stage_01.json", stage);
    write(stages / "stage_02.json", stage);
    engine::ContentManifest manifest;
    for (const char* name : {"stage_01.json", "stage_02.json"}) {
      manifest.Files[std::string("stages/angrybowl/") + name] = engine::ChecksumsOf(std::vector<std::uint8_t>(stage.begin(), stage.end()));
    }
    write(folder / engine::ContentManifestName, manifest.ToJson());
    c.Damage(stages);
    engine::Storage::SetAssetsFolder(folder);
    std::string error;
    std::optional<GameData> game = LoadGameData("stages/angrybowl", error);
    if (c.Error.empty()) {
      ASSERT_TRUE(game) << error;
      EXPECT_EQ(game->Stages.size(), 2u);
    } else {
      EXPECT_FALSE(game);
      EXPECT_EQ(error, (stages / "").string() + c.Error);
    }
  }
  engine::Storage::ResetForTests();
  std::filesystem::remove_all(folder);
}

// Real sizes give real masses: a 30 cm box of 200 g per litre, an empty 208-litre drum of about
// 19 kg, a 2 m section of 290 mm truss of 9 kg, a pine board.
TEST(BuildingBlockTest, MassesOfTheRealThings) {
  EXPECT_NEAR(BlockMass(BlockKind::CardboardBox, {0.3f, 0.3f, 0.3f}), 5.4f, 0.01f);
  EXPECT_NEAR(BlockMass(BlockKind::MetalBarrel, {0.572f, 0.851f, 0.572f}), 19.2f, 0.5f);
  EXPECT_NEAR(BlockMass(BlockKind::MetalTruss, {2.0f, 0.29f, 0.29f}), 9.0f, 0.01f);
  EXPECT_NEAR(BlockMass(BlockKind::WoodPlank, {1.0f, 0.03f, 0.2f}), 3.0f, 0.01f);
}

// Hits are paced per kind: two boxes within 0.0333 s sound once, a box and a plank both; the
// clip index runs on per kind, and the volume follows the kind's rule.
TEST(BuildingBlockTest, HitSoundsArePacedPerKind) {
  engine::ScopedNullAudio audio;
  auto& backend = audio.Backend();
  BuildingBlock::ResetSoundPacing();
  double now = 10;
  BuildingBlock::RealTimeSinceStartup = [&now] { return now; };
  engine::PhysicsWorld world;
  engine::OneShotAudioSource emitter;
  auto make = [&](BlockKind kind, float x) {
    auto block = std::make_unique<BuildingBlock>(world, kind, Vec3{0.3f, 0.3f, 0.3f}, Vec3{x, 1, 0}, Quat{}, false);
    block->OneShotAudioSource = &emitter;
    block->IsEffectsSoundsEnabled = [] { return true; };
    block->HitAudioClips = BlockHitAudioClipNames()[static_cast<std::size_t>(kind)];
    return block;
  };
  auto boxA = make(BlockKind::CardboardBox, 0), boxB = make(BlockKind::CardboardBox, 1);
  auto plank = make(BlockKind::WoodPlank, 2);
  boxA->Body().SetLinearVelocity({0, -5, 0});  // 5 m/s of change since the last step
  engine::ContactEvent hit;
  boxA->OnContactBegin(hit);
  now += 0.02;
  boxB->OnContactBegin(hit);
  plank->OnContactBegin(hit);
  auto shots = backend.OneShots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].Clip, "sounds/block_cardboard_box_hit_0.wav");
  EXPECT_NEAR(shots[0].Volume, 5.0f / 10 * 0.8f, 1e-4f);
  EXPECT_EQ(shots[1].Clip, "sounds/block_wood_plank_hit_0.wav");
  now += 0.04;
  boxB->OnContactBegin(hit);
  EXPECT_EQ(backend.OneShots().back().Clip, "sounds/block_cardboard_box_hit_1.wav");
  EXPECT_EQ(BuildingBlock::HitAudioClipsIndex(BlockKind::CardboardBox), 2);
  BuildingBlock::RealTimeSinceStartup = [] { return LaneRealTimeSinceStartup(); };
  engine::Audio::SetBackend(nullptr);
}

// Every shipped stage stands on its own for 10 s before the first ball: nothing falls and no
// piece moves more than the few millimetres its contacts take up as it settles (1 cm), nor more
// than 2 mm after the first second.
TEST(ShippedStagesTest, EveryStageStandsStillForTenSeconds) {
  auto game = LoadGameData();
  ASSERT_TRUE(game);
  for (std::size_t i = 0; i < game->Stages.size(); ++i) {
    SCOPED_TRACE("stage " + std::to_string(i + 1) + " " + game->Stages[i].Name);
    StageRig rig(game->Stages[i]);
    const StageSnapshot start = rig.Snapshot();
    rig.RunSeconds(1);
    const StageSnapshot settled = rig.Snapshot();
    rig.RunSeconds(9);
    EXPECT_LT(rig.MaxDisplacementFrom(start), 0.01f);
    EXPECT_LT(rig.MaxDisplacementFrom(settled), 0.002f) << "a piece still moves after the first second";
    EXPECT_EQ(rig.StandingPins().size(), game->Stages[i].Pins.size());
  }
}

TEST(StageSolverTest, OneBallClearsThreePinsBehindABox) {
  SolverOptions options;
  options.VariationTrials = 4;
  StageSolution solution = SolveStage(OneBoxThreePins(), options);
  ASSERT_TRUE(solution.IsCleared);
  EXPECT_EQ(solution.Balls.size(), 1u);
  StageRig replay(OneBoxThreePins());
  EXPECT_TRUE(replay.PlayBall(solution.Balls[0])) << "the solution does not replay";
  EXPECT_GE(solution.Difficulty, 1.0f);
  EXPECT_LE(solution.Difficulty, 2.0f);
}

}  // namespace
