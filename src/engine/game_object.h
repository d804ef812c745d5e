// A scene object: a named node with an active flag, a transform, a parent and owned children.
// Game code derives from it for objects that act every frame or every physics step.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject {
public:
  explicit GameObject(std::string name = "GameObject");
  virtual ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name; }
  void SetName(std::string newName) { name = std::move(newName); }

  // Shown and hidden: an inactive object and all its children are skipped by updates and drawing.
  bool IsActiveSelf() const { return active; }
  bool IsActiveInHierarchy() const;
  void SetActive(bool value);

  GameObject* Parent() const { return parent; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children; }

  template <class T, class... Args>
  T& AddChild(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *child;
    AdoptChild(std::move(child));
    return ref;
  }
  GameObject& AdoptChild(std::unique_ptr<GameObject> child);
  std::unique_ptr<GameObject> DetachChild(GameObject& child);

  // A direct child by name; "a/b/c" walks down the path. Null when absent.
  GameObject* FindChild(std::string_view path) const;
  // Any descendant by name, depth first.
  GameObject* FindDescendant(std::string_view childName) const;
  template <class T>
  T* FindChildAs(std::string_view path) const {
    return dynamic_cast<T*>(FindChild(path));
  }

  // Transform relative to the parent.
  Vec3 LocalPosition;
  Quat LocalRotation;
  Vec3 LocalScale{1, 1, 1};
  Vec3 WorldPosition() const;
  Quat WorldRotation() const;
  void SetWorldPosition(const Vec3& position);
  void SetWorldRotation(const Quat& rotation);

  // Kept alive when another scene is loaded (only for objects directly under the scene root).
  bool KeepAcrossSceneLoads = false;

  // Called by the main loop for active objects, parents before children.
  virtual void OnFrame(float /*deltaTime*/) {}
  virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
  // Called when the object becomes active in the hierarchy after being inactive, and the reverse.
  virtual void OnEnable() {}
  virtual void OnDisable() {}

  // Runs visit on this object and all descendants (active ones only when activeOnly).
  template <class F>
  void Visit(F&& visit, bool activeOnly = true) {
    if (activeOnly && !active) return;
    visit(*this);
    for (std::size_t i = 0; i < children.size(); ++i) {
      children[i]->Visit(visit, activeOnly);
    }
  }

private:
  void NotifyActiveChanged(bool nowActive);

  std::string name;
  bool active = true;
  GameObject* parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> children;
};

// Shows or hides an object a scene may lack (a scene's optional objects are null). Code outside
// this namespace calls it unqualified: an object's own type brings it in (argument lookup).
inline void ShowObject(GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

}  // namespace engine
