// One background thread that runs posted tasks in order, so file and database writes never hold
// up a frame. Destroying it finishes the queued tasks first, so nothing posted is lost.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace services {

class WorkerThread {
public:
  using Task = std::function<void()>;

  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(Task task);
  // Blocks until every task posted so far has run (tests, and owners closing a file).
  void WaitUntilIdle();

private:
  void Run();

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Task> tasks;
  bool busy = false;
  bool stopping = false;
  std::thread thread;
};

}  // namespace services
