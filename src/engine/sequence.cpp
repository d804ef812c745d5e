#include "engine/sequence.h"

#include <exception>
#include <string>

#include "engine/invariant.h"
#include "engine/log.h"

namespace engine {
namespace {
void DestroyChain(Sequence::Handle h) {
  while (h) {
    Sequence::Handle child = h.promise().Child;
    h.destroy();
    h = child;
  }
}
}  // namespace

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("A timed sequence stopped on an error: ") + e.what());
  } catch (...) {
    LogError("A timed sequence stopped on an unknown error.");
  }
}

std::suspend_always Sequence::promise_type::await_transform(WaitSeconds wait) {
  Wait = WaitKind::Seconds;
  WakeTime = (Owner ? Owner->NowScaled() : 0.0) + wait.Seconds;
  return {};
}

std::suspend_always Sequence::promise_type::await_transform(WaitRealSeconds wait) {
  Wait = WaitKind::RealSeconds;
  WakeTime = (Owner ? Owner->NowReal() : 0.0) + wait.Seconds;
  return {};
}

std::suspend_always Sequence::promise_type::await_transform(NextFrame) {
  Wait = WaitKind::Frame;
  WakeFrame = (Owner ? Owner->NowFrame() : std::uint64_t{0}) + 1;
  return {};
}

std::suspend_always Sequence::promise_type::await_transform(WaitWhile wait) {
  Wait = WaitKind::While;
  Condition = std::move(wait.Condition);
  return {};
}

std::suspend_always Sequence::promise_type::await_transform(Sequence child) {
  Wait = WaitKind::Child;
  Child = child.Release();
  if (Child) {
    Child.promise().Owner = Owner;
  }
  return {};
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    DestroyChain(handle);
    handle = other.handle;
    other.handle = {};
  }
  return *this;
}

Sequence::~Sequence() { DestroyChain(handle); }

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (auto h : running) DestroyChain(h);
  for (auto h : started) DestroyChain(h);
  running.clear();
  started.clear();
}

void Scheduler::Start(Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  if (!h) return;
  h.promise().Owner = this;
  h.promise().Wait = Sequence::WaitKind::None;
  if (Advance(h)) {
    DestroyChain(h);
    return;
  }
  (ticking ? started : running).push_back(h);
}

bool Scheduler::IsDue(Sequence::promise_type& p) const {
  switch (p.Wait) {
    case Sequence::WaitKind::None: return true;
    case Sequence::WaitKind::Seconds: return NowScaled() >= p.WakeTime;
    case Sequence::WaitKind::RealSeconds: return NowReal() >= p.WakeTime;
    case Sequence::WaitKind::Frame: return NowFrame() >= p.WakeFrame;
    case Sequence::WaitKind::While: return !p.Condition || !p.Condition();
    case Sequence::WaitKind::Child: return false;
  }
  return true;
}

bool Scheduler::Advance(Sequence::Handle root) {
  // Walk to the innermost routine the chain is waiting on.
  std::vector<Sequence::Handle> chain{root};
  while (chain.back().promise().Wait == Sequence::WaitKind::Child && chain.back().promise().Child) {
    chain.push_back(chain.back().promise().Child);
  }
  Sequence::Handle leaf = chain.back();
  if (!IsDue(leaf.promise())) {
    return false;
  }
  for (;;) {
    leaf.promise().Wait = Sequence::WaitKind::None;
    leaf.promise().Condition = nullptr;
    leaf.resume();
    Sequence::promise_type& p = leaf.promise();
    if (!leaf.done()) {
      if (p.Wait == Sequence::WaitKind::Child) {
        // A routine that awaits another runs the child at once, up to the child's first wait.
        chain.push_back(p.Child);
        leaf = p.Child;
        continue;
      }
      return false;
    }
    // The leaf has ended: hand control back to its parent in this same tick.
    chain.pop_back();
    if (chain.empty()) {
      return true;
    }
    Sequence::Handle parent = chain.back();
    // Only the routine a parent awaits runs beneath it, so the one that ended is that child.
    SIXTYFEET_ASSERT(parent.promise().Wait == Sequence::WaitKind::Child && parent.promise().Child == leaf);
    parent.promise().Child = {};
    leaf.destroy();
    leaf = parent;
  }
}

void Scheduler::Tick() {
  ticking = true;
  for (std::size_t i = 0; i < running.size();) {
    Sequence::Handle h = running[i];
    if (Advance(h)) {
      DestroyChain(h);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  ticking = false;
  running.insert(running.end(), started.begin(), started.end());
  started.clear();
}

}  // namespace engine
