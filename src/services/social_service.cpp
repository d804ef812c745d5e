#include "services/social_service.h"

namespace services {

void SocialService::Initialize(std::function<void()> onInitialized) {
  if (isInitializeStarted) {
    return;
  }
  isInitializeStarted = true;
  std::weak_ptr<int> alive = lifetime;
  mainThread.Post([this, alive, onInitialized = std::move(onInitialized)] {
    if (alive.expired()) {
      return;
    }
    isInitialized = true;
    if (onInitialized) {
      onInitialized();
    }
  });
}

}  // namespace services
