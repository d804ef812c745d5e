#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"

using namespace engine;

namespace {
struct Counter : GameObject {
  explicit Counter(std::string n) : GameObject(std::move(n)) {}
  int frames = 0, steps = 0, enables = 0, disables = 0;
  void OnFrame(float) override { ++frames; }
  void OnFixedStep(float) override { ++steps; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override { Engine::Instance().Reset(); }
  void TearDown() override { Engine::Instance().Reset(); }
  Engine& engine = Engine::Instance();
};
}  // namespace

TEST_F(EngineTest, FindsChildrenByNameAndPath) {
  GameObject root("root");
  auto& a = root.AddChild<GameObject>("a");
  auto& b = a.AddChild<GameObject>("b");
  EXPECT_EQ(root.FindChild("a"), &a);
  EXPECT_EQ(root.FindChild("a/b"), &b);
  EXPECT_EQ(root.FindChild("b"), nullptr);
  EXPECT_EQ(root.FindChild("a/c"), nullptr);
  EXPECT_EQ(root.FindChild(""), nullptr);
  EXPECT_EQ(root.FindDescendant("b"), &b);
}

TEST_F(EngineTest, InactiveParentHidesChildrenFromUpdates) {
  engine.RegisterScene("S", [](Scene& s) {
    auto& parent = s.Root().AddChild<Counter>("parent");
    parent.AddChild<Counter>("child");
  });
  engine.LoadScene("S");
  auto* parent = engine.ActiveScene()->Root().FindChildAs<Counter>("parent");
  auto* child = engine.ActiveScene()->Root().FindChildAs<Counter>("parent/child");
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(child->frames, 1);
  parent->SetActive(false);
  EXPECT_FALSE(child->IsActiveInHierarchy());
  EXPECT_TRUE(child->IsActiveSelf());
  EXPECT_EQ(child->disables, 1);
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(child->frames, 1);
  parent->SetActive(true);
  EXPECT_EQ(child->enables, 1);
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
  int steps = 0;
  engine.RegisterScene("S", [&](Scene& s) { s.AddFixedStepCallback([&](float) { ++steps; }); });
  engine.LoadScene("S");
  engine.GetTime().FixedDeltaTime = 1.0f / 120;
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60);
  EXPECT_NEAR(steps, 120, 1);
  steps = 0;
  engine.GetTime().TimeScale = 0.5f;
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60);
  EXPECT_NEAR(steps, 60, 1);
  steps = 0;
  engine.GetTime().TimeScale = 0;
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60);
  EXPECT_EQ(steps, 0);
  EXPECT_NEAR(engine.GetTime().RealTimeSinceStartup, 3.0, 1e-3);
}

TEST_F(EngineTest, SceneLoadDuringFrameIsDeferredAndKeepsMarkedObjects) {
  int builtB = 0;
  engine.RegisterScene("A", [&](Scene& s) {
    auto& kept = s.Root().AddChild<GameObject>("kept");
    kept.KeepAcrossSceneLoads = true;
    s.Root().AddChild<GameObject>("dropped");
    s.AddFrameCallback([&](float) { engine.LoadScene("B"); });
  });
  engine.RegisterScene("B", [&](Scene&) { ++builtB; });
  engine.LoadScene("A");
  EXPECT_EQ(engine.ActiveScene()->Name(), "A");
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(engine.ActiveScene()->Name(), "B");
  EXPECT_EQ(builtB, 1);
  EXPECT_NE(engine.PersistentRoot().FindChild("kept"), nullptr);
  EXPECT_EQ(engine.PersistentRoot().FindChild("dropped"), nullptr);
}

TEST_F(EngineTest, UnknownSceneLogsAndKeepsCurrent) {
  engine.RegisterScene("A", [](Scene&) {});
  engine.LoadScene("A");
  LogCapture log;
  engine.LoadScene("Nowhere");
  EXPECT_EQ(engine.ActiveScene()->Name(), "A");
  EXPECT_TRUE(log.Contains("Nowhere"));
}

namespace {
Sequence Forever(bool& destroyedFlag) {
  struct Guard {
    bool& flag;
    ~Guard() { flag = true; }
  } guard{destroyedFlag};
  for (;;) co_await NextFrame{};
}
}  // namespace

TEST_F(EngineTest, SequencesDieWithTheirScene) {
  bool destroyed = false;
  engine.RegisterScene("A", [&](Scene& s) { s.StartSequence(Forever(destroyed)); });
  engine.RegisterScene("B", [](Scene&) {});
  engine.LoadScene("A");
  engine.RunFrame(1.0f / 60);
  EXPECT_FALSE(destroyed);
  engine.LoadScene("B");
  EXPECT_TRUE(destroyed);
}
