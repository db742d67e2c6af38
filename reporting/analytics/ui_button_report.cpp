/*
 * Reports clicks on the button of the same game object. Awake subscribes and OnDestroy
 * unsubscribes.
 */
#include "reporting/analytics/ui_button_report.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "reporting/analytics/event_tracker.h"

void UIButtonReport::Awake() {
  auto* button = gameObject()->GetComponent<engine::Button>();
  if (!button) return;
  // The id is read at click time, so it may be set or changed after Awake.
  listener_ = button->onClick.Add([this] {
    if (!eventId.empty()) EventTracker::OnButtonClick(eventId);
  });
  listening_ = true;
}

void UIButtonReport::OnDestroy() {
  if (!listening_) return;
  if (auto* button = gameObject()->GetComponent<engine::Button>()) button->onClick.Remove(listener_);
}
