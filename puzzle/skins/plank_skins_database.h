#pragma once
// Plank skins as entries of the skin registry: each names the art style its board assets are drawn
// in; the assets are drawn the first time the skin is used.

#include <memory>
#include <string>

#include "economy/skins/skin_data.h"
#include "engine/render/sprite.h"
#include "puzzle/skins/planks_skin_data.h"

class PlankSkinData : public AbstractSkinData {
 public:
  // Id of the art style (see skin_style.h).
  std::string art;
  // Text id of the skin's name.
  std::string name;
  // Shown in the store; made by the preview rig when first needed.
  engine::SpritePtr previewSprite;

  // The board assets, drawn on first use; the default skin's when the style is unknown.
  PlanksSkinDataRef PlanksSkin() const;
  // What the store's preview of the skin needs, drawn much faster than the whole skin.
  PlanksSkinDataRef PreviewArt() const;
};

class PlanksSkinsDatabase : public GenericSkinDatabase<PlankSkinData> {
 public:
  // Reads the authored list (asset-relative or absolute path); problems are logged.
  static std::shared_ptr<PlanksSkinsDatabase> LoadFile(const std::string& path);
  // Starts making the store's pictures of the skins on a worker thread (unless asked for since they
  // were last let go), well before the store can be opened. Called when the home page shows rather
  // than at start-up: a new player's first levels never need them, and they hold some 12 MB.
  void PrepareStorePicturesAhead();
  // Lets the store's pictures go until the home page asks for them again.
  void ForgetStorePictures();

 private:
  bool storePicturesQueued_ = false;
};
