#pragma once
// The game's display texts, authored in one table ("texts/game_texts.json") and looked up by id, so
// that translations replace the table without touching the pages.

#include <string>
#include <string_view>

// The text for id; an unknown id is logged once and shown as the id itself.
const std::string& GameText(std::string_view id);
// Loads another table in place of the shipped one (tests, translations); answers whether it loaded.
bool LoadGameTexts(const std::string& path);
