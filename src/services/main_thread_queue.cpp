#include "services/main_thread_queue.h"

namespace services {

MainThreadQueue& MainThreadQueue::Shared() {
  // Never destroyed: workers may still post while statics are torn down at exit.
  static auto* shared = new MainThreadQueue();
  return *shared;
}

void MainThreadQueue::Post(Task task) {
  if (!task) {
    return;
  }
  std::lock_guard lock(mutex);
  tasks.push_back(std::move(task));
}

int MainThreadQueue::Pump() {
  std::vector<Task> batch;
  {
    std::lock_guard lock(mutex);
    batch.swap(tasks);
  }
  for (auto& task : batch) {
    task();
  }
  return static_cast<int>(batch.size());
}

bool MainThreadQueue::IsEmpty() const {
  std::lock_guard lock(mutex);
  return tasks.empty();
}

}  // namespace services
