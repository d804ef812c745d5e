// Timed routines as C++20 coroutines. A routine returns Sequence and waits with
//   co_await WaitSeconds{0.5f};  co_await NextFrame{};  co_await WaitWhile{[&] { return busy; }};
// or co_await another Sequence to run it to its end. The scene's scheduler resumes routines
// between frames; nothing cancels them from outside: they test their owner's state after each
// wait and return. Destroying the scheduler (with its scene) destroys the routines it holds.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct WaitSeconds {
  float Seconds;
};
struct WaitRealSeconds {
  float Seconds;
};
struct NextFrame {};
struct WaitWhile {
  std::function<bool()> Condition;
};

class Scheduler;

class Sequence {
public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Seconds, RealSeconds, Frame, While, Child };

  struct promise_type {
    WaitKind Wait = WaitKind::None;
    double WakeTime = 0;
    std::uint64_t WakeFrame = 0;
    std::function<bool()> Condition;
    Handle Child;
    Scheduler* Owner = nullptr;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitSeconds wait);
    std::suspend_always await_transform(WaitRealSeconds wait);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitWhile wait);
    std::suspend_always await_transform(Sequence child);
  };

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle(other.handle) { other.handle = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  bool Done() const { return !handle || handle.done(); }

private:
  friend class Scheduler;
  explicit Sequence(Handle h) : handle(h) {}
  Handle Release() {
    Handle h = handle;
    handle = {};
    return h;
  }
  Handle handle;
};

// Runs the sequences of one scene.
class Scheduler {
public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // Runs the routine at once up to its first wait, then keeps it until it ends.
  void Start(Sequence sequence);
  // Resumes every routine whose wait is over; called once per frame by the main loop.
  void Tick();
  std::size_t RunningCount() const { return running.size(); }
  void Clear();

  // Clock the waits read; the main loop points these at its time.
  const double* ScaledTime = nullptr;
  const double* RealTime = nullptr;
  const std::uint64_t* Frame = nullptr;

private:
  friend struct Sequence::promise_type;
  // Advances one routine (and its awaited children); returns true when it has ended.
  bool Advance(Sequence::Handle root);
  bool IsDue(Sequence::promise_type& promise) const;
  double NowScaled() const { return ScaledTime ? *ScaledTime : 0.0; }
  double NowReal() const { return RealTime ? *RealTime : 0.0; }
  std::uint64_t NowFrame() const { return Frame ? *Frame : std::uint64_t{0}; }

  std::vector<Sequence::Handle> running;
  std::vector<Sequence::Handle> started;  // started during a Tick, appended after it
  bool ticking = false;
};

}  // namespace engine
