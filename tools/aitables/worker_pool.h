// A fixed number of worker threads for the table generator's simulated shots.
#pragma once
#include <functional>

class WorkerPool {
public:
  explicit WorkerPool(int threadCount) : threadCount(threadCount < 1 ? 1 : threadCount) {}
  int ThreadCount() const { return threadCount; }
  // Runs job(0) … job(count − 1) on up to ThreadCount threads and returns when all are done.
  void ParallelFor(int count, const std::function<void(int)>& job) const;

private:
  int threadCount;
};
