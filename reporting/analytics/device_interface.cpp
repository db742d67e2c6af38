/*
 * Copies the device id from the save record at start; without a text "device_uuid" the member
 * keeps its value.
 */
#include "reporting/analytics/device_interface.h"

#include "framework/save/save_manager.h"

void DeviceInterface::Start() {
  if (!SaveManager::Exists()) return;
  auto record = SaveManager::Instance()->LoadSave(kSaveId);
  if (record && record->is_object() && record->contains("device_uuid") && (*record)["device_uuid"].is_string())
    deviceUUID = (*record)["device_uuid"].get<std::string>();
}
