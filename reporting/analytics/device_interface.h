#pragma once
// The device id as the framework's save file keeps it (participant "deviceinterface").

#include <string>

#include "engine/core/singleton_component.h"

class DeviceInterface : public engine::SingletonComponent<DeviceInterface> {
 public:
  static constexpr const char* kSaveId = "deviceinterface";
  std::string deviceUUID;

  void Start() override;
};
