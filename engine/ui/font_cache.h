#pragma once
// Opened fonts by file, pixel size and outline width, shared by every text of the runtime; the font
// library starts with the first request and stops when the runtime is torn down.

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
 public:
  static constexpr const char* kDefaultFont = "fonts/Lato-Bold.ttf";
  // Null (logged once per file) when the font cannot be opened.
  static TTF_Font* Get(const std::string& path, int pixelSize, int outline = 0);
  static size_t OpenCount();
};

}  // namespace engine
