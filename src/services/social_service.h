// The social service. No social network is linked to this game; the layer only reports at
// start-up that it is ready, which is all the game asks of it.
#pragma once
#include <functional>
#include <memory>

#include "services/main_thread_queue.h"

namespace services {

class SocialService {
public:
  explicit SocialService(MainThreadQueue& mainThread = MainThreadQueue::Shared())
      : mainThread(mainThread) {}

  // onInitialized runs once, on the main thread, at a later pump; later calls are ignored.
  void Initialize(std::function<void()> onInitialized);
  bool IsInitialized() const { return isInitialized; }

private:
  MainThreadQueue& mainThread;
  bool isInitializeStarted = false;
  bool isInitialized = false;
  std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace services
