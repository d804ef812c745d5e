#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/sequence.h"

using namespace engine;

namespace {
Sequence Child(std::vector<std::string>& log) {
  log.push_back("child start");
  co_await WaitSeconds{0.1f};
  log.push_back("child end");
}

Sequence Parent(std::vector<std::string>& log, bool& flag) {
  log.push_back("start");
  co_await NextFrame{};
  log.push_back("frame");
  co_await WaitSeconds{0.5f};
  log.push_back("seconds");
  co_await WaitWhile{[&] { return !flag; }};
  log.push_back("condition");
  co_await Child(log);
  log.push_back("after child");
}
}  // namespace

TEST(Sequence, WaitsInOrderAndRunsChildren) {
  Engine& e = Engine::Instance();
  e.Reset();
  std::vector<std::string> log;
  bool flag = false;
  e.RegisterScene("S", [&](Scene& s) { s.StartSequence(Parent(log, flag)); });
  e.LoadScene("S");
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(log.back(), "frame");
  for (int i = 0; i < 29; ++i) e.RunFrame(1.0f / 60);
  EXPECT_EQ(log.back(), "frame");
  e.RunFrame(1.0f / 60);
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(log.back(), "seconds");
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(log.back(), "seconds");
  flag = true;
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(log.back(), "child start");
  for (int i = 0; i < 8; ++i) e.RunFrame(1.0f / 60);
  EXPECT_EQ(log.back(), "after child");
  EXPECT_EQ(e.ActiveScene()->Sequences().RunningCount(), 0u);
  e.Reset();
}
