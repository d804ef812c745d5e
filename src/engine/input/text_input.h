// Typing for the interface's text boxes: the characters and editing keys the player types, queued
// for the main thread. While a box asks for typing (Begin), SDL's text input is on, which on
// phones and tablets shows the platform's touch keyboard; an SDL event watch copies text-input
// events and the Backspace, Enter and Escape keys (Back on Android) into the queue. Headless runs
// and tests feed the same queue.
#pragma once
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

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
};

// The queue behind TextInput, owned by the engine; a reset of the engine gives a fresh one, so
// no typing is left over for the next scene.
struct TextInputQueue {
  ~TextInputQueue();  // stops typing and removes the event watch
  std::mutex Mutex;
  std::vector<TextInputEvent> Events;
  std::atomic<bool> IsActive{false};
  bool IsWatchInstalled = false;  // main thread only
};

}  // namespace engine
