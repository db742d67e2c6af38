/*
 * Sends an address to the runtime's own opener when one is set and to SDL otherwise, and builds
 * file addresses byte by byte. OpenUrl also works without a runtime, while SetUrlOpener needs a
 * current one to store the opener in.
 */
#include "engine/platform/url_opener.h"

#include <SDL.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
struct UrlOpenerState {
  UrlOpener opener;
};

bool OpenInBrowser(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("[App]: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}
}  // namespace

bool OpenUrl(const std::string& url) {
  if (url.empty()) {
    Log::Warning("[App]: no address to open");
    return false;
  }
  Runtime* runtime = Runtime::CurrentOrNull();
  // Only looks the state up, so opening an address does not create it.
  if (runtime)
    if (UrlOpenerState* s = runtime->FindStatic<UrlOpenerState>(); s && s->opener) return s->opener(url);
  return OpenInBrowser(url);
}

void SetUrlOpener(UrlOpener opener) { Runtime::Current().Static<UrlOpenerState>().opener = std::move(opener); }

std::string FileUrl(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  std::string generic = (ec ? std::filesystem::path(path) : absolute).lexically_normal().generic_string();
  std::string url = "file://";
  static const char* kHex = "0123456789ABCDEF";
  // The bytes must be unsigned for the shift to index kHex correctly: a space (0x20) becomes %20,
  // and a UTF-8 "é" becomes %C3%A9.
  for (unsigned char c : generic) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                 c == '_' || c == '.' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace engine
