// Work handed back to the main thread: services post their callbacks here from any thread, and
// the main loop runs them once per frame with Pump(), so game code only ever sees one thread.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace services {

class MainThreadQueue {
public:
  using Task = std::function<void()>;

  // The queue the game's main loop pumps.
  static MainThreadQueue& Shared();

  // Safe from any thread.
  void Post(Task task);
  // Runs the tasks posted before this call, in order; tasks they post wait for the next Pump.
  // Returns how many ran.
  int Pump();
  bool IsEmpty() const;

private:
  mutable std::mutex mutex;
  std::vector<Task> tasks;
};

}  // namespace services
