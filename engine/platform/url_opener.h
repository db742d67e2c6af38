#pragma once
// Opens web addresses and local pages in the system browser. Tests put a recording opener in its
// place, so nothing leaves the machine and the address opened can be checked.

#include <functional>
#include <string>

namespace engine {

using UrlOpener = std::function<bool(const std::string& url)>;

// Opens the address through the opener in use (the system browser unless one was set); false (and
// logged) when it cannot.
bool OpenUrl(const std::string& url);
// Replaces the system browser for this runtime; an empty opener puts the browser back.
void SetUrlOpener(UrlOpener opener);
// The "file://" address of a local file, made absolute and percent-encoded.
std::string FileUrl(const std::string& path);

}  // namespace engine
