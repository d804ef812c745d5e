#include "engine/input/text_input.h"

#include <SDL.h>

#include "engine/engine.h"

namespace engine {
namespace {

using Queue = TextInputQueue;

Queue& Shared() { return Engine::Instance().Typing(); }

void Push(TextInputEvent event) {
  Queue& q = Shared();
  if (!q.IsActive.load()) return;
  std::lock_guard lock(q.Mutex);
  q.Events.push_back(std::move(event));
}

// SDL calls this as events are queued, possibly on the thread that queued them.
int WatchSdlEvents(void*, SDL_Event* event) {
  if (event->type == SDL_TEXTINPUT) {
    TextInput::Feed(event->text.text);
  } else if (event->type == SDL_KEYDOWN) {
    switch (event->key.keysym.sym) {
      case SDLK_BACKSPACE:
        TextInput::FeedKey(TextInputKey::Backspace);
        break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        TextInput::FeedKey(TextInputKey::Enter);
        break;
      case SDLK_ESCAPE:
      case SDLK_AC_BACK:
        TextInput::FeedKey(TextInputKey::Escape);
        break;
      case SDLK_v:
        // Paste (Ctrl+V, or Cmd+V on a Mac) types the clipboard's text; the box keeps what fits.
        if ((event->key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0 && SDL_HasClipboardText()) {
          if (char* clipboard = SDL_GetClipboardText(); clipboard != nullptr) {
            TextInput::Feed(clipboard);
            SDL_free(clipboard);
          }
        }
        break;
      default:
        break;
    }
  }
  return 1;
}

bool HasSdlVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void TextInput::Feed(std::string_view utf8Text) {
  if (utf8Text.empty()) return;
  Push({std::string(utf8Text), std::nullopt});
}

void TextInput::FeedKey(TextInputKey key) { Push({std::string(), key}); }

void TextInput::Begin() {
  Queue& q = Shared();
  {
    std::lock_guard lock(q.Mutex);
    q.Events.clear();
  }
  q.IsActive.store(true);
  if (HasSdlVideo()) {
    if (!q.IsWatchInstalled) {
      SDL_AddEventWatch(WatchSdlEvents, nullptr);
      q.IsWatchInstalled = true;
    }
    SDL_StartTextInput();
  }
}

void TextInput::End() {
  Queue& q = Shared();
  q.IsActive.store(false);
  if (HasSdlVideo()) SDL_StopTextInput();
}

bool TextInput::IsActive() { return Shared().IsActive.load(); }

std::vector<TextInputEvent> TextInput::TakeEvents() {
  Queue& q = Shared();
  std::lock_guard lock(q.Mutex);
  std::vector<TextInputEvent> taken;
  taken.swap(q.Events);
  return taken;
}

TextInputQueue::~TextInputQueue() {
  IsActive.store(false);
  if (IsWatchInstalled) {
    SDL_DelEventWatch(WatchSdlEvents, nullptr);
    if (HasSdlVideo()) SDL_StopTextInput();
  }
}

}  // namespace engine
