#pragma once
// The skin preview rig: a small fixed board of planks, screws and holes drawn in a plank skin into a
// render target, for the store's preview and its product cells.

#include <string>

#include "engine/render/texture.h"
#include "puzzle/skins/planks_skin_data.h"

// The preview at width x height pixels from the art below; null when the render target cannot be
// made.
engine::TexturePtr RenderSkinPreview(const PlanksSkinData& skin, int width, int height);
// The art the preview needs of a skin style (a fraction of the whole skin, drawn quickly, with a board
// the size of the preview); null for an unknown style.
PlanksSkinDataRef SkinPreviewArt(const std::string& styleId);

// The store's pictures of a skin: its preview at kSkinPreviewWidth x kSkinPreviewHeight, the same
// at a product cell's size, and that dimmed for a skin not owned yet.
constexpr int kSkinPreviewWidth = 780;
constexpr int kSkinPreviewHeight = 496;
constexpr int kSkinCellPictureWidth = 330;
constexpr int kSkinCellPictureHeight = 210;
struct SkinStorePictures {
  engine::TexturePtr preview, cell, lockedCell;
};
// Screen pixels per store unit the pictures are made at (the sizes above times it; at most 1, the
// default): a 720-pixel window needs a picture less than half the pixels of a 1080-pixel one. A made
// picture smaller than the scale now asks for is made again.
void SetStorePictureScale(float scale);
float StorePictureScale();
// Made once and kept until ForgetStorePictures; empty for an unknown style.
SkinStorePictures StorePictures(const std::string& styleId);
// Starts making them on a worker thread, so that the store's first opening finds them made.
void PrepareStorePictures(const std::string& styleId);
// Lets every skin's store pictures go, made or still on the worker (play has no use for them); the
// next StorePictures or PrepareStorePictures makes them again.
void ForgetStorePictures();
// Whether the skin list starts making every store picture at start-up (on by default). Test runs that
// never open the store turn it off, so that their cores stay theirs.
void SetStorePicturesAhead(bool on);
bool StorePicturesAhead();
// The same picture dimmed and without colour, for products the player does not own yet.
engine::TexturePtr LockedLook(const engine::Texture& preview);
