#include "frontend/text_entry_box.h"

#include <cmath>

#include "engine/input/text_input.h"
#include "frontend/keyboard_typing.h"

namespace {
constexpr float CaretBlinkSeconds = 0.5f;

engine::TextWidget& MakeLabel(engine::Button& box, const char* name) {
  auto& label = box.AddChild<engine::TextWidget>(name);
  label.Stretch(24, 0, 24, 0);
  label.Alignment = engine::TextAnchor::MiddleLeft;
  return label;
}
}  // namespace

TextEntryBox::TextEntryBox(std::string name, std::size_t maxBytes, std::string placeholder)
    : engine::Button(std::move(name)),
      Field(maxBytes),
      TextLabel(MakeLabel(*this, "Text")),
      PlaceholderLabel(MakeLabel(*this, "Placeholder")) {
  PlaceholderLabel.Text = std::move(placeholder);
  PlaceholderLabel.Color = {1, 1, 1, 0.45f};
  Refresh();
}

TextEntryBox::~TextEntryBox() {
  if (isFocused) engine::TextInput::End();
}

void TextEntryBox::SetText(std::string_view text) {
  Field.SetText(text);
  Refresh();
  OnTextChanged.Invoke();
}

void TextEntryBox::Focus() {
  if (isFocused) return;
  isFocused = true;
  caretSeconds = 0;
  engine::TextInput::Begin();
  Refresh();
}

void TextEntryBox::Unfocus() {
  if (!isFocused) return;
  isFocused = false;
  engine::TextInput::End();
  Refresh();
}

void TextEntryBox::PointerClick() {
  if (IsInteractable()) Focus();
  engine::Button::PointerClick();
}

void TextEntryBox::OnDisable() {
  engine::Button::OnDisable();
  Unfocus();
}

void TextEntryBox::OnFrame(float deltaTime) {
  if (!isFocused) return;
  caretSeconds = std::fmod(caretSeconds + deltaTime, 2 * CaretBlinkSeconds);
  bool changed = false;
  bool isClosing = false;
  TypingHandlers handlers;
  handlers.Text = [&](std::string_view typed) { changed = Field.Insert(typed) || changed; };
  handlers.Backspace = [&] { changed = Field.Backspace() || changed; };
  handlers.Enter = [&] {
    if (changed) OnTextChanged.Invoke();
    changed = false;
    isClosing = true;
    OnSubmit.Invoke();
  };
  handlers.Escape = [&] {
    isClosing = true;
    OnCancel.Invoke();
  };
  DeliverTyping(handlers);
  // Submitting or cancelling may close or destroy what holds the box; nothing of it is touched after.
  if (isClosing) return;
  Refresh();
  if (changed) OnTextChanged.Invoke();
}

void TextEntryBox::Refresh() {
  const bool showCaret = isFocused && caretSeconds < CaretBlinkSeconds;
  TextLabel.Text = Field.Text() + (showCaret ? "|" : "");
  PlaceholderLabel.SetActive(Field.IsEmpty() && !isFocused);
}
