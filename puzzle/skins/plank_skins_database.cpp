/*
 * Loads the list of plank skins from a data file and turns each skin's art style into drawn
 * assets, with a fallback where a style yields none. A flag on the database keeps the store's
 * pictures from being queued twice until they are let go.
 */
#include "puzzle/skins/plank_skins_database.h"

#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/skin_preview.h"

using namespace engine;

PlanksSkinDataRef PlankSkinData::PlanksSkin() const {
  if (PlanksSkinDataRef skin = PlankSkinByStyle(art)) return skin;
  Log::Error("[Skins] skin " + id + " names art style '" + art + "', which does not exist; the default is drawn");
  return DefaultPlankSkin();
}

PlanksSkinDataRef PlankSkinData::PreviewArt() const {
  if (PlanksSkinDataRef art = SkinPreviewArt(this->art)) return art;
  return PlanksSkin();
}

void PlanksSkinsDatabase::PrepareStorePicturesAhead() {
  // The flag is set only after StorePicturesAhead() agrees, so a call it turns down can be
  // repeated later.
  if (storePicturesQueued_ || !StorePicturesAhead()) return;
  storePicturesQueued_ = true;
  for (const auto& skin : skins) PrepareStorePictures(skin->art);
}

void PlanksSkinsDatabase::ForgetStorePictures() {
  storePicturesQueued_ = false;
  ::ForgetStorePictures();
}

std::shared_ptr<PlanksSkinsDatabase> PlanksSkinsDatabase::LoadFile(const std::string& path) {
  auto db = std::make_shared<PlanksSkinsDatabase>();
  DataFile f = DataFile::Load(path);
  if (const nlohmann::json* list = f.Array(f.Root(), "", "skins", true)) {
    int i = 0;
    for (const nlohmann::json& entry : *list) {
      std::string at = "skins[" + std::to_string(i++) + "]";
      auto skin = std::make_shared<PlankSkinData>();
      // An entry whose id cannot be read is skipped, but i has already moved on, so later messages
      // still give true list positions.
      if (!f.Read(entry, at, "id", skin->id, true)) continue;
      f.Read(entry, at, "art", skin->art, true);
      f.Read(entry, at, "name", skin->name);
      db->skins.push_back(skin);
    }
  }
  return db;
}
