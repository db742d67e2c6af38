#pragma once
// The in-app event bus: named events with a hash-table payload, through which the ad layer, the
// analytics and the report client talk without knowing each other.

#include <any>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/singleton_component.h"

using EventData = std::unordered_map<std::string, std::any>;
using EventHandler = std::function<void(const std::string& eventId, const EventData& data)>;
using EventHandlerId = int;

class EventManager : public engine::SingletonComponent<EventManager> {
 public:
  // Appends the handler to the event's list (the same handler may be added twice); the id removes it.
  EventHandlerId RegisterEventHandler(const std::string& eventId, EventHandler handler);
  // Removes one registration.
  void UnRegisterEventHandler(const std::string& eventId, EventHandlerId handler);
  void UnRegisterAllEventHandler();
  // Dropped when nobody listens to the id; buffered until the first frame otherwise.
  void SendEvent(const std::string& eventId, const EventData& data = {});
  // Whether SendEvent would keep the event: a sender can skip building a payload nobody reads.
  bool HasHandlers(const std::string& eventId) const { return mEventHadlers.count(eventId) > 0; }

  bool UpdateLoopStarted() const { return updateLoopStarted; }

  void Update() override;

 protected:
  void OnSingletonAwake() override;
  void OnSingletonDestroy() override;

 private:
  struct Registration {
    EventHandlerId id;
    EventHandler handler;
  };
  struct EarlyEvent {
    std::string eventId;
    EventData data;
  };
  void Dispatch(const std::string& eventId, const EventData& data);

  std::unordered_map<std::string, std::vector<Registration>> mEventHadlers;
  std::vector<EarlyEvent> mEarlyEvents;
  bool updateLoopStarted = false;
  EventHandlerId nextId_ = 0;
};
