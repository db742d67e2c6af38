/*
 * Delivers named events to the handlers registered under the same id, in registration order.
 * Events sent before the first Update are held back and replayed there in the order they were
 * sent; later ones are dispatched at once, inside SendEvent.
 */
#include "framework/events/event_manager.h"

void EventManager::OnSingletonAwake() {
  mEventHadlers.clear();
  mEarlyEvents.clear();
  updateLoopStarted = false;
}

void EventManager::OnSingletonDestroy() { UnRegisterAllEventHandler(); }

EventHandlerId EventManager::RegisterEventHandler(const std::string& eventId, EventHandler handler) {
  // Incremented before use, so the first id is 1. Awake does not reset the counter, so older ids
  // are not handed out again.
  EventHandlerId id = ++nextId_;
  mEventHadlers[eventId].push_back({id, std::move(handler)});
  return id;
}

void EventManager::UnRegisterEventHandler(const std::string& eventId, EventHandlerId handler) {
  auto it = mEventHadlers.find(eventId);
  if (it == mEventHadlers.end()) return;
  auto& list = it->second;
  for (auto r = list.begin(); r != list.end(); ++r) {
    if (r->id == handler) {
      list.erase(r);
      return;
    }
  }
}

void EventManager::UnRegisterAllEventHandler() {
  mEventHadlers.clear();
  mEarlyEvents.clear();
}

void EventManager::SendEvent(const std::string& eventId, const EventData& data) {
  if (!HasHandlers(eventId)) return;
  if (!updateLoopStarted) {
    mEarlyEvents.push_back({eventId, data});
    return;
  }
  Dispatch(eventId, data);
}

void EventManager::Dispatch(const std::string& eventId, const EventData& data) {
  auto it = mEventHadlers.find(eventId);
  if (it == mEventHadlers.end()) return;
  // Handlers added or removed by a handler take effect from the next event on.
  std::vector<Registration> handlers = it->second;
  for (auto& r : handlers)
    if (r.handler) r.handler(eventId, data);
}

void EventManager::Update() {
  if (updateLoopStarted) return;
  // Set before the replay, since SendEvent would otherwise put each event back into the buffer.
  updateLoopStarted = true;
  std::vector<EarlyEvent> early;
  // Swapping empties the member first, so the loop walks a list that handlers cannot change.
  early.swap(mEarlyEvents);
  for (auto& e : early) SendEvent(e.eventId, e.data);
}
