#include "engine/scene.h"

namespace engine {

Scene::Scene(std::string name_) : name(std::move(name_)), root(name) {}

Scene::~Scene() {
  scheduler.Clear();
  frameCallbacks.clear();
  fixedStepCallbacks.clear();
  frameStartCallbacks.clear();
  physicsStep = nullptr;
  while (!root.Children().empty()) {
    root.DetachChild(*root.Children().back());
  }
  while (!parts.empty()) {
    parts.pop_back();
  }
}

void Scene::AddFixedStepCallback(std::function<void(float)> callback) {
  fixedStepCallbacks.push_back(std::move(callback));
}

void Scene::AddFrameStartCallback(std::function<void(float)> callback) {
  frameStartCallbacks.push_back(std::move(callback));
}

void Scene::RunFrameStart(float dt) {
  for (std::size_t i = 0; i < frameStartCallbacks.size(); ++i) frameStartCallbacks[i](dt);
}

void Scene::AddFrameCallback(std::function<void(float)> callback) {
  frameCallbacks.push_back(std::move(callback));
}

void Scene::RunFixedStep(float dt) {
  for (std::size_t i = 0; i < fixedStepCallbacks.size(); ++i) fixedStepCallbacks[i](dt);
  root.Visit([dt](GameObject& o) { o.OnFixedStep(dt); });
  if (physicsStep) physicsStep(dt);
}

void Scene::RunFrame(float dt) {
  root.Visit([dt](GameObject& o) { o.OnFrame(dt); });
  for (std::size_t i = 0; i < frameCallbacks.size(); ++i) frameCallbacks[i](dt);
}

}  // namespace engine
