// A box the player types a line into: tapping it starts typing (the touch keyboard shows where
// there is one) and the typed text appears with a blinking caret; Enter submits, Escape cancels.
// Hiding the box stops typing. The box's label and placeholder are its children "Text" and
// "Placeholder", made with it.
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/ui_event.h"
#include "frontend/text_entry_field.h"

class TextEntryBox : public engine::Button {
 public:
  TextEntryBox(std::string name, std::size_t maxBytes, std::string placeholder);
  ~TextEntryBox() override;

  TextEntryField Field;
  engine::TextWidget& TextLabel;
  engine::TextWidget& PlaceholderLabel;

  engine::UiEvent<> OnTextChanged;
  engine::UiEvent<> OnSubmit;
  engine::UiEvent<> OnCancel;

  void SetText(std::string_view text);
  const std::string& Text() const { return Field.Text(); }

  void Focus();
  void Unfocus();
  bool IsFocused() const { return isFocused; }

  void PointerClick() override;
  // Applies what was typed since the last frame and blinks the caret.
  void OnFrame(float deltaTime) override;

 protected:
  void OnDisable() override;

 private:
  void Refresh();

  bool isFocused = false;
  float caretSeconds = 0;
};
