// Fades a canvas group's alpha when a named trigger is set: "FadeIn" (alpha 0 to 1) and
// "FadeOut" (1 to 0) by default, each over FadeSeconds. Keep the animator under its group so it
// never outlives it.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/game_object.h"

namespace engine {

class CanvasGroup;

struct FadeClip {
  float FromAlpha = 0;
  float ToAlpha = 1;
  float Seconds = 0.25f;
};

class FadeAnimator : public GameObject {
public:
  static constexpr float FadeSeconds = 0.25f;

  explicit FadeAnimator(CanvasGroup& target, std::string name = "FadeAnimator");

  // Adds or replaces the clip a trigger starts.
  void SetClip(const std::string& trigger, FadeClip clip);
  // Starts the trigger's clip from its first alpha at once; an unknown trigger logs an error.
  void SetTrigger(std::string_view trigger);
  bool IsPlaying() const { return playing.has_value(); }

  // Advances with scaled frame time.
  void OnFrame(float deltaTime) override;

private:
  CanvasGroup* target;
  std::map<std::string, FadeClip, std::less<>> clips;
  std::optional<FadeClip> playing;
  float elapsed = 0;
};

}  // namespace engine
