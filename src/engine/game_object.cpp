#include "engine/game_object.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name_) : name(std::move(name_)) {}
GameObject::~GameObject() = default;

bool GameObject::IsActiveInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent) {
    if (!o->active) return false;
  }
  return true;
}

void GameObject::SetActive(bool value) {
  if (active == value) return;
  bool parentActive = parent == nullptr || parent->IsActiveInHierarchy();
  active = value;
  if (parentActive) NotifyActiveChanged(value);
}

void GameObject::NotifyActiveChanged(bool nowActive) {
  if (nowActive) OnEnable(); else OnDisable();
  for (auto& child : children) {
    if (child->active) child->NotifyActiveChanged(nowActive);
  }
}

GameObject& GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  child->parent = this;
  children.push_back(std::move(child));
  return *children.back();
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
  auto it = std::find_if(children.begin(), children.end(),
                         [&](const auto& c) { return c.get() == &child; });
  if (it == children.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  children.erase(it);
  owned->parent = nullptr;
  return owned;
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : node->children) {
      if (c->name == part) {
        next = c.get();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node == this ? nullptr : const_cast<GameObject*>(node);
}

GameObject* GameObject::FindDescendant(std::string_view childName) const {
  for (const auto& c : children) {
    if (c->name == childName) return c.get();
    if (GameObject* found = c->FindDescendant(childName)) return found;
  }
  return nullptr;
}

Vec3 GameObject::WorldPosition() const {
  if (parent == nullptr) return LocalPosition;
  Vec3 scaled{LocalPosition.x * parent->LocalScale.x, LocalPosition.y * parent->LocalScale.y,
              LocalPosition.z * parent->LocalScale.z};
  return parent->WorldPosition() + parent->WorldRotation().Rotate(scaled);
}

Quat GameObject::WorldRotation() const {
  return parent == nullptr ? LocalRotation : parent->WorldRotation() * LocalRotation;
}

void GameObject::SetWorldPosition(const Vec3& position) {
  if (parent == nullptr) {
    LocalPosition = position;
    return;
  }
  Vec3 local = parent->WorldRotation().Conjugate().Rotate(position - parent->WorldPosition());
  const Vec3& s = parent->LocalScale;
  LocalPosition = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void GameObject::SetWorldRotation(const Quat& rotation) {
  LocalRotation = parent == nullptr ? rotation : parent->WorldRotation().Conjugate() * rotation;
}

}  // namespace engine
