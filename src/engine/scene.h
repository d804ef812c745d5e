// A loaded scene: its object tree, its timed sequences, its per-step and per-frame callbacks and
// the parts it owns (controllers, the physics world). Everything dies with the scene.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/sequence.h"

namespace engine {

class Scene {
public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name; }
  GameObject& Root() { return root; }
  Scheduler& Sequences() { return scheduler; }
  void StartSequence(Sequence sequence) { scheduler.Start(std::move(sequence)); }

  // Runs at the start of every frame, after the frame's input events and before the physics
  // steps: where scripted (headless) touches are fed.
  void AddFrameStartCallback(std::function<void(float)> callback);
  // Runs before every physics step, in the order added.
  void AddFixedStepCallback(std::function<void(float)> callback);
  // Runs once per frame after the physics steps, in the order added.
  void AddFrameCallback(std::function<void(float)> callback);
  // The physics step itself (the world steps and then reports its contacts).
  void SetPhysicsStep(std::function<void(float)> step) { physicsStep = std::move(step); }

  // Keeps a part alive for the life of the scene; parts are destroyed after the objects,
  // newest first.
  template <class T>
  T& Own(std::unique_ptr<T> part) {
    T& ref = *part;
    parts.push_back(std::shared_ptr<void>(part.release(), [](void* p) { delete static_cast<T*>(p); }));
    return ref;
  }
  template <class T, class... Args>
  T& Make(Args&&... args) {
    return Own(std::make_unique<T>(std::forward<Args>(args)...));
  }

  void RunFrameStart(float dt);
  void RunFixedStep(float dt);
  void RunFrame(float dt);

private:
  std::string name;
  std::vector<std::shared_ptr<void>> parts;  // declared first: destroyed last
  GameObject root;
  std::vector<std::function<void(float)>> frameStartCallbacks;
  std::vector<std::function<void(float)>> fixedStepCallbacks;
  std::vector<std::function<void(float)>> frameCallbacks;
  std::function<void(float)> physicsStep;
  Scheduler scheduler;  // declared last: routines die before anything they use
};

}  // namespace engine
