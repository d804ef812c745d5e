#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "lane/ball.h"
#include "lane/pin.h"

namespace {

using engine::Vec3;

constexpr float Step = 1.0f / 120;

// A deck that counts as the lane, a gutter floor and a cushion beside it, and a clock the
// sound pacing reads.
struct SoundScene : ::testing::Test {
  engine::ScopedNullAudio audio;
  engine::PhysicsWorld world;
  std::unique_ptr<engine::RigidBody> deck, gutter, cushion;
  engine::OneShotAudioSource emitter;
  engine::LoopingAudioSource roll{engine::AudioClip{"sounds/ball_roll.wav"}};
  std::vector<std::unique_ptr<engine::GameObject>> objects;
  bool effectsOn = true;
  double& clock = engine::Engine::Instance().GetTime().RealTimeSinceStartup;

  void SetUp() override {
    clock = 100;
    Pin::ResetSoundPacing();
    Ball::ResetSoundPacing();
    deck = Static({0, -0.05f, 0}, {1, 0.05f, 1});
    gutter = Static({5, -0.05f, 0}, {1, 0.05f, 1});
    cushion = Static({-5, 0.5f, 0}, {0.05f, 0.5f, 1});
  }
  void TearDown() override { clock = 0; }

  std::unique_ptr<engine::RigidBody> Static(const Vec3& center, const Vec3& half) {
    engine::RigidBodyDef def;
    def.Type = engine::BodyType::Static;
    def.BodyShape = engine::Shape::Box(half);
    def.BodyShape->SetMaterial({1, 0.2f, 0, engine::CombineMode::Multiply, engine::CombineMode::Multiply});
    def.Position = center;
    return std::make_unique<engine::RigidBody>(world, std::move(def));
  }
  Pin& AddPin(const Vec3& base) {
    PinSettings settings;
    settings.HitSinglePinAudioClips = {{"pin_a.wav"}, {"pin_b.wav"}, {"pin_c.wav"}};
    auto pin = std::make_unique<Pin>(world, settings, base);
    pin->OneShotAudioSource = &emitter;
    pin->LaneCollider = deck.get();
    pin->IsEffectsSoundsEnabled = [this] { return effectsOn; };
    Pin& ref = *pin;
    objects.push_back(std::move(pin));
    return ref;
  }
  Ball& AddBall(const Vec3& center, bool withRollSound = true) {
    BallSettings settings;
    settings.BallHitLaneAudioClip = {"lane.wav"};
    settings.BallHitRearCushionAudioClip = {"cushion.wav"};
    auto ball = std::make_unique<Ball>(world, settings, center);
    ball->OneShotAudioSource = &emitter;
    ball->BallRollAudioSource = withRollSound ? &roll : nullptr;
    ball->LaneCollider = deck.get();
    ball->RightGutterCollider = gutter.get();
    ball->RearCushionCollider = cushion.get();
    ball->IsEffectsSoundsEnabled = [this] { return effectsOn; };
    ball->Body().SetKinematic(false);
    Ball& ref = *ball;
    objects.push_back(std::move(ball));
    return ref;
  }
  // Steps the objects and the world, the clock running along.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / Step + 0.5f); ++i) {
      for (auto& object : objects) object->Visit([](engine::GameObject& o) { o.OnFixedStep(Step); });
      world.Step(Step);
      clock += Step;
    }
  }
  std::vector<engine::NullAudioBackend::Event> OneShots() { return audio.Backend().OneShots(); }
};

// A pin falling flat from just above, so it lands after `delay` seconds.
void Drop(Pin& pin, const Vec3& base, float delay) {
  const float speed = 1.0f;
  pin.Body().ResetPose(base + Vec3{0, 0.0605f + speed * delay, 0}, engine::Quat::AxisAngle({0, 0, 1}, 1.5708f),
                       {0, -speed, 0});
}

TEST_F(SoundScene, PinHitsArePacedAcrossAllPinsAndCycleThroughTheClips) {
  Pin& first = AddPin({-0.3f, 0.5f, 0});
  Pin& second = AddPin({0.3f, 0.5f, 0});
  Drop(first, {-0.3f, 0, 0}, 0.004f);
  Drop(second, {0.3f, 0, 0}, 0.024f);  // lands about 0.02 s later
  Run(0.03f);
  auto sounds = OneShots();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].Clip, "pin_a.wav");
  EXPECT_GT(sounds[0].Volume, 0);
  EXPECT_LE(sounds[0].Volume, 1);
  EXPECT_EQ(Pin::HitSinglePinAudioClipsIndex(), 1);

  // Later hits play the next clips in turn.
  Run(0.5f);
  Drop(first, {-0.3f, 0, 0}, 0.004f);
  Run(0.1f);
  Drop(second, {0.3f, 0, 0}, 0.004f);
  Run(0.1f);
  sounds = OneShots();
  ASSERT_GE(sounds.size(), 3u);
  EXPECT_EQ(sounds[1].Clip, "pin_b.wav");
  EXPECT_EQ(sounds[2].Clip, "pin_c.wav");
  for (std::size_t i = 1; i < sounds.size(); ++i) EXPECT_NE(sounds[i].Clip, sounds[i - 1].Clip);
}

TEST_F(SoundScene, PinInTheGutterOrWithEffectsOffIsSilent) {
  Pin& pin = AddPin({5, 0.5f, 0});
  Drop(pin, {5, 0, 0}, 0.01f);
  Run(0.3f);
  EXPECT_TRUE(OneShots().empty());
  EXPECT_EQ(Pin::HitSinglePinAudioClipsIndex(), 0);

  effectsOn = false;
  Pin& onDeck = AddPin({0, 0.5f, 0});
  Drop(onDeck, {0, 0, 0}, 0.01f);
  Run(0.3f);
  EXPECT_TRUE(OneShots().empty());
  EXPECT_EQ(Pin::HitSinglePinAudioClipsIndex(), 0);
  EXPECT_EQ(Pin::HitSinglePinAudioClipLastPlayedTime(), 0);
}

TEST_F(SoundScene, PinOnPinSoundsEvenOffTheLane) {
  Pin& lower = AddPin({5, 0, 0});
  effectsOn = false;
  Drop(lower, {5, 0, 0}, 0.0f);
  Run(0.5f);  // settles on the gutter floor, silently
  effectsOn = true;
  Pin& upper = AddPin({5, 0.5f, 0});
  upper.Body().ResetPose({5, 0.2f, 0}, engine::Quat::AxisAngle({0, 0, 1}, 1.5708f), {0, -1, 0});
  Run(0.1f);
  EXPECT_FALSE(OneShots().empty());
}

TEST_F(SoundScene, BallLaneSoundsArePacedAndTheGutterIsSilent) {
  Ball& left = AddBall({-0.5f, 0.12f, 0});
  Ball& right = AddBall({0.5f, 0.14f, 0}, false);
  left.Body().SetLinearVelocity({0, -1, 0});
  right.Body().SetLinearVelocity({0, -1, 0});  // lands about 0.02 s after the other
  Run(0.04f);
  auto sounds = OneShots();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].Clip, "lane.wav");
  EXPECT_NEAR(sounds[0].Volume, 1.0f / LaneHitFullVolumeSpeed, 0.15f);  // about 1 m/s of impact
  EXPECT_TRUE(roll.IsPlaying());

  // The roll sound follows the speed and stops when the ball leaves the lane.
  left.Body().SetLinearVelocity({2.6f, 0, 0});
  Run(0.05f);
  EXPECT_NEAR(roll.Volume(), 2.6f / RollFullVolumeSpeed, 0.05f);
  left.Body().ResetPose({-0.5f, 0.5f, 0}, {});
  right.Body().ResetPose({0.5f, 0.5f, 0}, {});
  Run(0.05f);
  EXPECT_FALSE(roll.IsPlaying());

  audio.Backend().Clear();
  Ball& inGutter = AddBall({5, 0.2f, 0});
  inGutter.Body().SetLinearVelocity({0, -2, 0});
  Run(0.2f);
  EXPECT_TRUE(OneShots().empty());
  EXPECT_FALSE(roll.IsPlaying());
}

TEST_F(SoundScene, BallIntoTheRearCushion) {
  Ball& ball = AddBall({-4, 0.3f, 0});
  ball.Body().SetLinearVelocity({-6, 0, 0});
  Run(0.25f);
  auto sounds = OneShots();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0].Clip, "cushion.wav");
  // About 6 m/s in and a little back out: s / 15 × 0.5.
  EXPECT_NEAR(sounds[0].Volume, 0.23f, 0.04f);

  // Effects off: no impact sound and the roll does not start, but ResetAudio still stops it.
  effectsOn = false;
  audio.Backend().Clear();
  Ball& quiet = AddBall({0, 0.2f, 0});
  quiet.Body().SetLinearVelocity({0, -2, 0});
  Run(0.2f);
  EXPECT_TRUE(OneShots().empty());
  EXPECT_FALSE(roll.IsPlaying());
  roll.Play();
  quiet.ResetAudio();
  EXPECT_FALSE(roll.IsPlaying());
}

}  // namespace
