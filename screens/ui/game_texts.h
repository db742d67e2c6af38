#pragma once
// The game's display texts, authored in the language table "languages/game.json" and looked up by id
// in the active language, so that translations never touch the pages.

#include <string>
#include <string_view>

// The text for id in the active language (English when no language manager runs); an unknown id is
// logged once and shown as the id itself.
const std::string& GameText(std::string_view id);
// The font a label authored with `font` is drawn with: the active language's own font when it has
// one (the Chinese tables), else `font`.
std::string GameFont(const std::string& font);
