#include "aitables/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void WorkerPool::ParallelFor(int count, const std::function<void(int)>& job) const {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) job(i);
  };
  int threads = std::min(threadCount, count);
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
}
