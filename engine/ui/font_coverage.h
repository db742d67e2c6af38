#pragma once
// Whether a font has a glyph for every character of a text (shipped texts are checked against the
// fonts that draw them).

#include <string>

namespace engine {

// The characters of utf8 that the font at path (asset-relative or absolute) has no glyph for, in
// order of first appearance; every character when the font cannot be opened.
std::u32string MissingGlyphs(const std::string& fontPath, const std::string& utf8);

}  // namespace engine
