#pragma once
// Values of the event bus's payloads (std::any) as the reports write them.

#include <any>
#include <string>

#include <nlohmann/json.hpp>

// Texts, numbers, booleans and JSON as themselves; anything else as "".
nlohmann::json AnyToJson(const std::any& value);
// A text as it is, any other value as its JSON.
std::string AnyToText(const std::any& value);
