#pragma once
// Tells each impression on the event bus under its show event ("ad_intershow" ...), with the
// impression in "paramsObj", for the analytics and the report client.

#include "engine/ads/ad_network.h"

void PostAdShowEvent(const engine::ads::AdInfo& info);
