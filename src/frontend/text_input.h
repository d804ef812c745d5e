// Typing for the interface's text boxes: the characters and editing keys the player types, queued
// for the main thread. While a box asks for typing (Begin), SDL's text input is on, which on
// phones and tablets shows the platform's touch keyboard; an SDL event watch copies text-input
// events and the Backspace, Enter and Escape keys (Back on Android) into the queue. Headless runs
// and tests feed the same queue.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TextInputKey { Backspace, Enter, Escape };

struct TextInputEvent {
  std::string Text;  // UTF-8 typed text; empty for a key
  std::optional<TextInputKey> Key;
};

class TextInput {
 public:
  // Safe from any thread. Ignored while no box asks for typing.
  static void Feed(std::string_view utf8Text);
  static void FeedKey(TextInputKey key);

  // A box starts or stops asking for typing; Begin drops what was typed before it.
  static void Begin();
  static void End();
  static bool IsActive();

  // Everything typed since the last call, in order (main thread).
  static std::vector<TextInputEvent> TakeEvents();

  // Stops typing and forgets the queue (tests).
  static void Reset();
};
