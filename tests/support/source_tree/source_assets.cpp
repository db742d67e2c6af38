// Linked into the tests and tools of a build tree: they read and write the checkout's assets/ folder
// (the installed game never links this, so it never looks there).
#include "engine/platform/asset_path.h"

namespace {
[[maybe_unused]] const bool kSourceAssets = [] {
  engine::SetAssetRoot(SCREWS_SOURCE_DIR "/assets");
  return true;
}();
}  // namespace
