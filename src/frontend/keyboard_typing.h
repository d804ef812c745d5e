// The physical keyboard's typing handed to a field: typed characters, Backspace, Enter and
// Escape, as SDL's text input reports them (the touch keyboard's too, where there is one).
// TextEntryBox takes its typing this way while focused; KeyboardTyping gives it to a field that
// is not a box (the private room's name, typed on its own keypad) while it is shown.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/game_object.h"

struct TypingHandlers {
  std::function<void(std::string_view utf8)> Text;
  std::function<void()> Backspace, Enter, Escape;
};

// Hands what was typed since the last call to the handlers, in order. Enter and Escape end the
// round (what they lead to may close the field): later typing of that frame is dropped.
void DeliverTyping(const TypingHandlers& handlers);

// Takes the keyboard while it is shown (typing starts when it is enabled and stops when it is
// disabled) and hands the typing to Handlers every frame.
class KeyboardTyping : public engine::GameObject {
 public:
  explicit KeyboardTyping(std::string name) : engine::GameObject(std::move(name)) {}
  ~KeyboardTyping() override;

  TypingHandlers Handlers;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame(float deltaTime) override;

 private:
  bool isTyping = false;
};
