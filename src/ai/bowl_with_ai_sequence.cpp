#include "ai/bowl_with_ai_sequence.h"

#include "ai/ai_glide.h"
#include "ai/ai_manager.h"
#include "ai/ai_rack_key.h"
#include "ai/ai_variation.h"
#include "control/bowl_camera.h"
#include "engine/engine.h"
#include "lane/ball.h"
#include "lane/pins_manager.h"

engine::Sequence BowlWithAISequence(AIManager& aiManager, BowlCamera& bowlCamera, const PinsManager& pinsManager,
                                    Ball& ball, AIDifficulty difficulty, engine::Random& random,
                                    AITurnHooks hooks) {
  auto isActive = [&hooks] { return !hooks.IsTurnActive || hooks.IsTurnActive(); };
  auto now = [&hooks] { return hooks.Now ? hooks.Now() : engine::Engine::Instance().GetTime().ScaledTime; };

  const BowlAttribute entry = aiManager.BowlAttributeForRack(RackKey(pinsManager), pinsManager.PinPositions());

  co_await engine::WaitSeconds{AIGlideDelaySeconds};
  if (!isActive()) co_return;

  engine::RigidBody& body = ball.Body();
  const AIGlidePose start{body.Position(), body.Rotation()};
  const AIGlidePose target{entry.Position, entry.Rotation};
  const double glideStart = now();
  while (now() - glideStart <= AIGlideSeconds) {
    AIGlidePose pose = GlidePoseAt(start, target, static_cast<float>(now() - glideStart));
    body.SetPose(pose.Position, pose.Rotation);
    co_await engine::NextFrame{};
    if (!isActive()) co_return;
  }

  BowlAttribute release = ApplyAIVariation(entry, DrawAIVariation(difficulty, random));
  bowlCamera.Bowl(release.Position, release.Rotation, release.Velocity, release.Torque);
}
