#pragma once
// The game scene's reporting object: the framework save file (which keeps the pending report data),
// the report client and its server side, the analytics and the crash reporter.

#include <string>

namespace engine {
class GameObject;
}

// Builds it; the settings file names the servers.
engine::GameObject* BuildReportServices(const std::string& reportSettingsPath);
