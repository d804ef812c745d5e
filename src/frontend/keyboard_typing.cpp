#include "frontend/keyboard_typing.h"

#include "engine/input/text_input.h"

void DeliverTyping(const TypingHandlers& handlers) {
  for (const engine::TextInputEvent& event : engine::TextInput::TakeEvents()) {
    if (!event.Key) {
      if (handlers.Text) handlers.Text(event.Text);
    } else if (*event.Key == engine::TextInputKey::Backspace) {
      if (handlers.Backspace) handlers.Backspace();
    } else if (*event.Key == engine::TextInputKey::Enter) {
      if (handlers.Enter) handlers.Enter();
      return;
    } else {
      if (handlers.Escape) handlers.Escape();
      return;
    }
  }
}

KeyboardTyping::~KeyboardTyping() {
  if (isTyping) engine::TextInput::End();
}

void KeyboardTyping::OnEnable() {
  if (isTyping) return;
  isTyping = true;
  engine::TextInput::Begin();
}

void KeyboardTyping::OnDisable() {
  if (!isTyping) return;
  isTyping = false;
  engine::TextInput::End();
}

void KeyboardTyping::OnFrame(float) {
  if (isTyping) DeliverTyping(Handlers);
}
