#include "engine/ui/fade_animator.h"

#include "engine/log.h"
#include "engine/ui/widget.h"

namespace engine {

FadeAnimator::FadeAnimator(CanvasGroup& target_, std::string name) : GameObject(std::move(name)), target(&target_) {
  clips["FadeIn"] = FadeClip{0, 1, FadeSeconds};
  clips["FadeOut"] = FadeClip{1, 0, FadeSeconds};
}

void FadeAnimator::SetClip(const std::string& trigger, FadeClip clip) { clips[trigger] = clip; }

void FadeAnimator::SetTrigger(std::string_view trigger) {
  auto it = clips.find(trigger);
  if (it == clips.end()) {
    LogError("No animation for the trigger \"" + std::string(trigger) + "\" on " + Name() + ".");
    return;
  }
  playing = it->second;
  elapsed = 0;
  target->Alpha = playing->FromAlpha;
  if (playing->Seconds <= 0) {
    target->Alpha = playing->ToAlpha;
    playing.reset();
  }
}

void FadeAnimator::OnFrame(float deltaTime) {
  if (!playing) return;
  elapsed += deltaTime;
  const float t = elapsed >= playing->Seconds ? 1.0f : elapsed / playing->Seconds;
  target->Alpha = playing->FromAlpha + (playing->ToAlpha - playing->FromAlpha) * t;
  if (t >= 1.0f) playing.reset();
}

}  // namespace engine
