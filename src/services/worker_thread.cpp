#include "services/worker_thread.h"

namespace services {

WorkerThread::WorkerThread() : thread([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  thread.join();
}

void WorkerThread::Post(Task task) {
  if (!task) {
    return;
  }
  {
    std::lock_guard lock(mutex);
    tasks.push_back(std::move(task));
  }
  wake.notify_one();
}

void WorkerThread::WaitUntilIdle() {
  std::unique_lock lock(mutex);
  idle.wait(lock, [this] { return tasks.empty() && !busy; });
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex);
  while (true) {
    wake.wait(lock, [this] { return stopping || !tasks.empty(); });
    if (tasks.empty()) {
      return;  // stopping, and everything queued has run
    }
    Task task = std::move(tasks.front());
    tasks.pop_front();
    busy = true;
    lock.unlock();
    task();
    lock.lock();
    busy = false;
    if (tasks.empty()) {
      idle.notify_all();
    }
  }
}

}  // namespace services
