// A list of listeners that an interface widget calls when something happens to it
// (a click, a pointer entering, a toggle's new value).
#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    int id = nextId++;
    listeners.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners, [id](const Entry& e) { return e.Id == id; });
  }
  void RemoveAllListeners() { listeners.clear(); }
  std::size_t ListenerCount() const { return listeners.size(); }

  // Calls every listener in the order added. Listeners may add or remove listeners meanwhile;
  // the change applies from the next call.
  void Invoke(Args... args) const {
    std::vector<Entry> current = listeners;
    for (const Entry& e : current) e.Call(args...);
  }

private:
  struct Entry {
    int Id;
    Listener Call;
  };
  std::vector<Entry> listeners;
  int nextId = 1;
};

}  // namespace engine
