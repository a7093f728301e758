#include "engine/display.h"

#include <algorithm>

namespace engine {
namespace {
ListenerId nextListenerId = 1;
}

ListenerId ListenerList::add(std::string name, Listener fn) {
  auto e = std::make_shared<Entry>();
  e->id = nextListenerId++;
  e->name = std::move(name);
  e->fn = std::move(fn);
  entries_.push_back(std::move(e));
  return entries_.back()->id;
}

bool ListenerList::remove(ListenerId id) {
  for (auto& e : entries_) {
    if (e->id == id && !e->removed) {
      e->removed = true;
      compact();
      return true;
    }
  }
  return false;
}

void ListenerList::removeAll(std::string_view name) {
  for (auto& e : entries_)
    if (e->name == name) e->removed = true;
  compact();
}

void ListenerList::clear() {
  for (auto& e : entries_) e->removed = true;
  compact();
}

bool ListenerList::has(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return !e->removed && e->name == name; });
}

void ListenerList::compact() {
  if (depth_ > 0) return;  // erased once the outermost dispatch returns
  std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

bool ListenerList::dispatch(Event& event) {
  // Listeners added during dispatch wait for the next event; each entry is
  // held while it runs so that removing it from inside is safe.
  const size_t count = entries_.size();
  bool handled = false;
  ++depth_;
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    std::shared_ptr<Entry> e = entries_[i];
    if (e->removed || e->name != event.name) continue;
    // Every listener runs, also after one has handled the event.
    if (e->fn(event)) handled = true;
  }
  --depth_;
  compact();
  return handled;
}

}  // namespace engine
