/*
 * Switches a page's displayed flag, canvas and raycaster. CacheComponents has to run first: a
 * component that is still null is skipped without notice, while the flag changes regardless.
 */
#include "screens/controller/ui_page.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

using namespace engine;

void UIPage::CacheComponents() {
  canvas = gameObject()->GetComponent<Canvas>();
  graphicRaycaster = gameObject()->GetComponent<GraphicRaycaster>();
}

void UIPage::EnableCanvas() {
  isPageDisplayed = true;
  if (canvas) canvas->SetEnabled(true);
}

void UIPage::DisableCanvas() {
  isPageDisplayed = false;
  if (canvas) canvas->SetEnabled(false);
}

void UIPage::SetRaycasterEnabled(bool enabled) {
  if (graphicRaycaster) graphicRaycaster->SetEnabled(enabled);
}
