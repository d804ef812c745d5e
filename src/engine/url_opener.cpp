#include "engine/url_opener.h"

#include <SDL.h>

#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

bool UrlOpener::Open(std::string_view url) {
  if (url.empty()) return false;
  const std::string address(url);
  if (Engine::Instance().IsHeadless()) {
    LogInfo("Not opening " + address + " (no window).");
    return false;
  }
  if (SDL_OpenURL(address.c_str()) != 0) {
    LogError("Opening " + address + " failed: " + SDL_GetError());
    return false;
  }
  LogInfo("Opened " + address);
  return true;
}

}  // namespace engine
