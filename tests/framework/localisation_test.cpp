/*
 * Follows translated text from table file to screen: CSV or JSON rows become records with one text
 * per language, a LanguageManager serves them by id, and components rewrite their Text or Image
 * when the language or theme changes. Most tests share a fixture with a temporary data folder, a
 * runtime and a captured log. Managers that need settings are built on an inactive object,
 * configured and then activated, because activation is when the table is loaded or the theme
 * chosen. Labels and images created afterwards are checked once the runtime has stepped. The last
 * test works without the fixture and holds the shipped tables against the fonts that draw them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"
#include "engine/storage/paths.h"
#include "engine/ui/font_coverage.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "framework/localisation/language_behaviour.h"
#include "framework/localisation/language_manager.h"
#include "framework/localisation/language_tables.h"
#include "framework/localisation/sprite_altas_manager.h"
#include "framework/localisation/theme_behavior.h"
#include "framework/localisation/theme_manager.h"
#include "framework/save/player_prefs_ex.h"
#include "screens/ui/ui_kit.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {

// Gathers the accepted rows in a map. The callback passes back the second member of emplace's
// result, which is false when the id is already there; that is how the reader learns of a repeated
// id, while the map keeps the first record. The 2 matches the two header rows in kHeader, and the
// slashes mark separator rows. Pass a result pointer to see whether reading stopped early.
std::map<std::string, LanguageDataTable> ReadCsv(const std::string& text, language_tables::ReadResult* result = nullptr) {
  std::map<std::string, LanguageDataTable> table;
  auto r = language_tables::ReadCsv(text, 2, "////////", [&](const std::string& id, LanguageDataTable t) {
    return table.emplace(id, std::move(t)).second;
  });
  if (result) *result = r;
  return table;
}

// The two rows end differently, the first in a bare carriage return and the second in a carriage
// return with a line feed, so each CSV test also covers both row endings.
const char* kHeader = "id,English,SimplifiedChinese,TraditionalChinese,Japanese,Korean,French,German,Portuguese,Spanish,Russian\r"
                      "note,,,,,,,,,,\r\n";

struct Lang : ::testing::Test {
  save_fixtures::TempDir dir;
  // The comma expression sets the data path before the runtime is constructed, so that nothing in
  // the runtime starts with another folder. Members are built in declaration order, which is why
  // dir comes first: its path is needed here, and it is destroyed last.
  Runtime rt{(SetPersistentDataPath(dir.path()), testing_support::VirtualOptions())};
  LogCapture log;
  // The destructor body runs before the members are destroyed, so the global path stops pointing
  // at the temporary folder before that folder's object goes away.
  ~Lang() override { SetPersistentDataPath(""); }

  // A manager that reads the given table text from a file, not yet awake until the object activates.
  LanguageManager* Manager(const std::string& table, std::function<void(LanguageManager&)> configure = {}) {
    std::string path = dir.File("table.txt");
    EXPECT_TRUE(WriteFileDurably(path, table));
    GameObject* g = GameObject::Create("Language");
    // On an active object the component would awake inside AddComponent, before its paths and
    // flags are set. Keeping the object inactive until the end lets configure choose the format,
    // the key or the system language first.
    g->SetActive(false);
    auto* m = g->AddComponent<LanguageManager>();
    m->LanguagePaths = {path};
    if (configure) configure(*m);
    g->SetActive(true);
    return m;
  }
  // Builds a label whose authored text differs from its translation, so a test can tell a lookup
  // that failed from one that worked. LanguageId is assigned after the component is added to an
  // active object, so tests step the runtime before they look at the text.
  Text* Label(const std::string& id, const std::string& authored = "authored") {
    GameObject* g = GameObject::Create("Label " + id);
    auto* t = g->AddComponent<Text>();
    t->SetText(authored);
    g->AddComponent<LanguageBehaviour>()->LanguageId = id;
    return t;
  }
};

// Writes its id into a vector shared with other recorders, which turns the order of notifications
// into a list that can be compared. It holds a bare pointer, so the vector must outlive it.
struct Recorder : ILanguage {
  Recorder(std::vector<int>* c, int i) : calls(c), id(i) {}
  std::vector<int>* calls;
  int id;
  void NotifyLanguageChanged() override { calls->push_back(id); }
};

}  // namespace

TEST(LanguageTables, CsvCellsFollowTheirRules) {
  // Each row shows one cell rule. A bar stands for a comma, a doubled quote inside quotes is one
  // quote, and a quoted cell may hold commas and carriage returns. A lone line feed is ordinary
  // text even without quotes, since a row ends at the carriage return.
  const struct {
    const char* row;
    const char* english;
  } cases[] = {
      {"a,Hi|there,,,,,,,,,", "Hi,there"},
      {"a,\"say \"\"hi\"\"\",,,,,,,,,", "say \"hi\""},
      {"a,\"one, two\",,,,,,,,,", "one, two"},
      {"a,\"line\rbreak\",,,,,,,,,", "line\rbreak"},
      {"a,line\nfeed,,,,,,,,,", "line\nfeed"},
      {"a,\"\"\"\",,,,,,,,,", "\""},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.row);
    auto table = ReadCsv(std::string(kHeader) + c.row + "\r\n");
    ASSERT_EQ(table.count("a"), 1u);
    EXPECT_EQ(table["a"].Content[0], c.english);
    // A record has ten entries even when nine cells are blank, so code may index Content by
    // language without checking its size.
    EXPECT_EQ(table["a"].Content.size(), 10u);
  }
}

TEST(LanguageTables, CsvSkipsHeadersAndSeparatorsAndStopsAtABadRow) {
  language_tables::ReadResult r;
  // Separator rows and rows with an empty id are passed over and reading goes on. A surplus cell,
  // as in "second", is tolerated, but "short" has too few cells and ends the read.
  auto table = ReadCsv(std::string(kHeader) +
                           "first,1,,,,,,,,,\r"
                           "//////// menu ////////,,,,,,,,,,\r"
                           ",empty id,,,,,,,,,\r"
                           "second,2,,,,,,,,,,extra\r"
                           "short,3,,\r"
                           "third,4,,,,,,,,,\r",
                       &r);
  EXPECT_FALSE(r.ok);
  // The two are "first" and "second": rows accepted before the bad one are kept, and "third" is
  // not reached although it is well formed.
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table["second"].Content[0], "2");
  EXPECT_FALSE(table.count("third"));
  // The second x makes the callback return false, which the reader turns into an error instead of
  // silently dropping the row.
  ReadCsv(std::string(kHeader) + "x,1,,,,,,,,,\rx,2,,,,,,,,,\r", &r);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("repeats the id"), std::string::npos);
}

TEST_F(Lang, JsonKeepsTheFirstOfTwoIdsAndMissingLanguagesAreEmpty) {
  // Besides the repeated id, the array holds a bare number and an object without an id. Neither
  // may spoil the entries that are usable.
  LanguageManager* m = Manager(R"([{"Namefiled": "hi", "English": "Hi", "German": "Hallo"},
                                   {"Namefiled": "hi", "English": "Second"}, 7, {"English": "no id"}])");
  std::string out;
  ASSERT_TRUE(m->GetLanguageText("hi", out));
  EXPECT_EQ(out, "Hi");
  // A known id without a text in the active language still counts as found and gives an empty
  // string. The false return is kept for ids that the table lacks, such as "nope" below.
  m->SetActiveLanguage(LanguageType::Japanese);
  ASSERT_TRUE(m->GetLanguageText("hi", out));
  EXPECT_EQ(out, "");
  m->SetActiveLanguage(LanguageType::German);
  m->GetLanguageText("hi", out);
  EXPECT_EQ(out, "Hallo");
  EXPECT_FALSE(m->GetLanguageText("nope", out));
  // UpdateLanguage merges into the loaded table: a new id is added, while an existing one keeps
  // its first record. "new" is read in German because that language is still active.
  m->UpdateLanguage(R"([{"Namefiled": "hi", "English": "Late"}, {"Namefiled": "new", "German": "Neu"}])");
  m->GetLanguageText("new", out);
  EXPECT_EQ(out, "Neu");
  EXPECT_EQ(m->Table().at("hi").Content[0], "Hi");
}

TEST_F(Lang, ACsvTableLoadsUntilItsBadRowWithALogLine) {
  // The row "bad" has three cells instead of eleven, so "hi" survives and "late" is never loaded.
  // IsJosnConfig has to be cleared in the configure step, before activation reads the file as
  // JSON.
  LanguageManager* m = Manager(std::string(kHeader) + "hi,Hi|there,\xE4\xBD\xA0\xE5\xA5\xBD,,,,,,,,\r\nbad,1,2\r\nlate,x,,,,,,,,,\r\n",
                               [](LanguageManager& m) { m.IsJosnConfig = false; });
  std::string out;
  ASSERT_TRUE(m->GetLanguageText("hi", out));
  EXPECT_EQ(out, "Hi,there");
  m->SetActiveLanguage(LanguageType::SimplifiedChinese);
  m->GetLanguageText("hi", out);
  EXPECT_EQ(out, "\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_FALSE(m->GetLanguageText("late", out));
  EXPECT_TRUE(log.Contains("(reading stopped)"));
}

TEST_F(Lang, SystemLanguagePicksOnlyTheChineseTables) {
  // A Chinese locale is Traditional when it names TW, HK or the script Hant, and Simplified
  // otherwise, with a hyphen or an underscore as the divider. German and Japanese give English
  // although the tables have columns for them.
  const struct {
    const char* locale;
    LanguageType type;
  } cases[] = {{"de-DE", LanguageType::English},       {"zh", LanguageType::SimplifiedChinese},
               {"zh-CN", LanguageType::SimplifiedChinese}, {"zh-Hans-SG", LanguageType::SimplifiedChinese},
               {"zh-TW", LanguageType::TraditionalChinese}, {"zh_HK", LanguageType::TraditionalChinese},
               {"zh-Hant", LanguageType::TraditionalChinese}, {"ja-JP", LanguageType::English}};
  for (auto c : cases) EXPECT_EQ(LanguageManager::LanguageForLocale(c.locale), c.type) << c.locale;
  LanguageManager* m = Manager("[]", [](LanguageManager& m) {
    m.IsChangeBySystem = true;
    // Replacing the system query makes the result independent of the machine that runs the test;
    // "de" has to end up as English.
    m.systemLanguage = [] { return std::string("de"); };
  });
  EXPECT_EQ(m->ActiveLanguageType(), LanguageType::English);
}

TEST_F(Lang, ComponentsAreToldLastRegisteredFirstAndOnlyOnAChange) {
  LanguageManager* m = Manager("[]");
  std::vector<int> calls;
  Recorder a(&calls, 1), b(&calls, 2);
  // Register notifies the component straight away, so a late arrival picks up the current language
  // without waiting for a change.
  m->Register(&a);
  m->Register(&b);
  m->Register(&a);  // known: told again, not added twice
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
  calls.clear();
  // English is already active, so choosing it again must notify nobody. The switch to French then
  // runs through the list backwards, giving 2 before 1.
  m->SetActiveLanguage(LanguageType::English);
  EXPECT_TRUE(calls.empty());
  m->SetActiveLanguage(LanguageType::French);
  EXPECT_EQ(calls, (std::vector<int>{2, 1}));
  // This overload of the switch takes a language by name. A name that matches no language must do
  // no harm, and the valid name after it still takes effect.
  m->NotifyAllLanaguageChange("Klingon");
  m->NotifyAllLanaguageChange("Russian");
  EXPECT_EQ(m->ActiveLanguageType(), LanguageType::Russian);
  // The recorders live on the stack and the manager outlives them, so they are taken out before
  // their addresses become invalid.
  m->UnRegister(&a);
  m->UnRegister(&b);
}

TEST_F(Lang, LabelsFollowTheLanguageAndTheirFont) {
  Manager(R"([{"Namefiled": "play", "English": "Play", "SimplifiedChinese": "开始"}])");
  Text* play = Label("play");
  Text* missing = Label("nope");
  GameObject* upper = GameObject::Create("upper");
  auto* upperText = upper->AddComponent<Text>();
  auto* upperLang = upper->AddComponent<LanguageBehaviour>();
  upperLang->LanguageId = "play";
  // The case conversion belongs to the component and not to the table, so two labels with the same
  // id can show "Play" and "PLAY".
  upperLang->stringMode = StringMode::Uppercase;
  rt.Step();
  EXPECT_EQ(play->text(), "Play");
  EXPECT_EQ(upperText->text(), "PLAY");
  EXPECT_EQ(missing->text(), "authored");
  EXPECT_TRUE(log.Contains("[LanguageBehaviour] Could not find language id \"nope\""));
  // Remembered before the switch because a language with its own font replaces the label's font.
  // English has to bring back this authored one and not a fixed default.
  std::string authoredFont = play->font();
  // The labels change inside this call; no step is needed between the switch and the checks.
  LanguageManager::Instance()->SetActiveLanguage(LanguageType::SimplifiedChinese);
  EXPECT_EQ(play->text(), "开始");
  EXPECT_EQ(play->font(), "fonts/NotoSansCJKsc-Bold-subset.otf");
  LanguageManager::Instance()->SetActiveLanguage(LanguageType::English);
  EXPECT_EQ(play->font(), authoredFont);
}

TEST_F(Lang, TheShippedEncryptedTableReadsBackAndAWrongKeyIsLoggedNotFatal) {
  std::string plain, cipher;
  ASSERT_TRUE(ReadWholeFile(AssetPath("languages/framework.json"), plain));
  ASSERT_TRUE(ReadWholeFile(AssetPath("languages/framework.des.txt"), cipher));
  // The plain file is parsed directly and serves as the expected result, so the encrypted copy
  // must match it id by id and in every language.
  std::map<std::string, LanguageDataTable> expected;
  language_tables::ReadJson(plain, [&](const std::string& id, LanguageDataTable t) {
    return expected.emplace(id, std::move(t)).second;
  });
  // No key is set here, so the manager has to decrypt with the one it uses by default.
  LanguageManager* m = Manager(cipher, [](LanguageManager& m) { m.isEncrypt = true; });
  ASSERT_EQ(m->Table().size(), expected.size());
  for (const auto& [id, t] : expected) EXPECT_EQ(m->Table().at(id).Content, t.Content) << id;
  EXPECT_FALSE(log.Contains("cannot decrypt"));

  // The step lets the destruction finish, so that the second manager does not start while the
  // first is still present.
  Destroy(m->gameObject());
  rt.Step();
  LanguageManager* wrong = Manager(cipher, [](LanguageManager& m) {
    m.isEncrypt = true;
    m.encryptKey = "NotTheKey123";
  });
  // Text that cannot be decrypted leaves an empty table and a log line. The log may report the
  // failure but must not contain the key.
  EXPECT_TRUE(wrong->Table().empty());
  EXPECT_TRUE(log.Contains("cannot decrypt"));
  EXPECT_FALSE(log.Contains("NotTheKey"));
}

TEST_F(Lang, ThemesColourTheirItemsAndStoreTheIndex) {
  GameObject* g = GameObject::Create("Themes");
  // The theme is chosen on activation, so the themes have to be loaded and the default flag
  // changed before that.
  g->SetActive(false);
  auto* themes = g->AddComponent<ThemeManager>();
  ASSERT_TRUE(themes->LoadThemes("settings/themes.json"));
  ASSERT_EQ(themes->Themes().size(), 2u);
  themes->themes[1].defaultTheme = true;  // the last default wins
  g->SetActive(true);
  EXPECT_EQ(themes->ActiveThemeIndex(), 1);
  // The fallback of -1 cannot be mistaken for a valid index, so this proves that activation stored
  // the value.
  EXPECT_EQ(PlayerPrefsEx::GetInt("ActiveThemeIndex", -1), 1);

  GameObject* panel = GameObject::Create("Panel");
  auto* image = panel->AddComponent<Image>();
  // No theme id is given, so the component looks its colour up by the object's name. "Panel" is in
  // the theme file; "Odd" is not and leads to the log line checked below.
  panel->AddComponent<ThemeGraphicBehaviour>();
  GameObject* odd = GameObject::Create("Odd");
  odd->AddComponent<Image>();
  odd->AddComponent<ThemeGraphicBehaviour>();
  GameObject* pictured = GameObject::Create("Pictured");
  auto* picture = pictured->AddComponent<Image>();
  auto* byTheme = pictured->AddComponent<ThemeImageBehavior>();
  SpritePtr light = testing_support::MakeSquareSprite(4, Color::White());
  SpritePtr dark = testing_support::MakeSquareSprite(4, Color::Black());
  // The position in the list is the theme index: theme 0 shows light and theme 1 shows dark.
  byTheme->sprites = {light, dark};
  int changed = 0;
  themes->NotifyThemeChanged = [&] { ++changed; };
  rt.Step();
  Color c;
  ASSERT_TRUE(themes->GetItemColor("Panel", c));
  EXPECT_EQ(image->color(), c);
  EXPECT_EQ(picture->sprite(), dark);
  EXPECT_TRUE(log.Contains("[ThemeBehaviour] Could not find theme id \"Odd\""));

  themes->SetActiveTheme(0);
  EXPECT_EQ(PlayerPrefsEx::GetInt("ActiveThemeIndex", -1), 0);
  // The colour is fetched again because GetItemColor answers for the active theme, which is now
  // theme 0.
  ASSERT_TRUE(themes->GetItemColor("Panel", c));
  EXPECT_EQ(image->color(), c);
  EXPECT_EQ(picture->sprite(), light);
  // Selecting the active theme again is no change. With the callback attached after activation,
  // the count stays at the one real switch.
  themes->SetActiveTheme(0);
  EXPECT_EQ(changed, 1);
}

TEST_F(Lang, LanguageImagesFollowTheThemeIndexAndAtlasesFindSprites) {
  GameObject::Create("Themes")->AddComponent<ThemeManager>()->LoadThemes("settings/themes.json");
  Manager("[]");
  SpritePtr a = testing_support::MakeSquareSprite(4, Color::White());
  SpritePtr b = testing_support::MakeSquareSprite(4, Color::Black());
  GameObject* g = GameObject::Create("Logo");
  auto* image = g->AddComponent<Image>();
  // These sprites are picked by theme index and not by language: index 0 gives a, index 1 gives b.
  g->AddComponent<LanguageImageBehaviour>()->imageSprites = {a, b};
  rt.Step();
  EXPECT_EQ(image->sprite(), a);
  // The theme moves to index 1 first and the language changes after it, so the sprite is checked
  // once both changes have gone through.
  ThemeManager::Instance()->SetActiveTheme(1);
  LanguageManager::Instance()->SetActiveLanguage(LanguageType::TraditionalChinese);
  EXPECT_EQ(image->sprite(), b);

  // The manager's entry refers to this local atlas by address, so the atlas has to stay alive
  // while sprites are looked up.
  SpriteAtlas atlas;
  atlas.sprites["coin"] = a;
  auto* atlases = GameObject::Create("Atlases")->AddComponent<SpriteAltasManager>();
  atlases->spriteAltasDatas = {{"ui", &atlas}};
  EXPECT_TRUE(atlases->IsSpriteAltasVilid("ui"));
  EXPECT_FALSE(atlases->IsSpriteAltasVilid("board"));
  EXPECT_EQ(atlases->GetSprite("ui", "coin"), a);
  // A sprite name that the atlas lacks gives null, so callers must check the result before using
  // it.
  EXPECT_EQ(atlases->GetSprite("ui", "gem"), nullptr);
}

// Every text of every shipped table, in each font its language is drawn with, has every glyph.
TEST(ShippedLanguages, EveryTextRendersWithNoMissingGlyph) {
  auto app = testing_support::MakeHeadlessApp(200, 200);
  ASSERT_TRUE(app);
  LanguageManager fonts;  // the default language fonts
  std::string defaultFont = Text().font();
  // The game's pages draw English in their own fonts.
  const std::vector<std::string> latinFonts = {defaultFont, ui::kTitleFont, ui::kHeavyFont, ui::kBodyFont};
  // The check itself sees a glyph a font lacks.
  EXPECT_EQ(MissingGlyphs(defaultFont, "A\xE5\xBC\x80"), std::u32string(1, U'\u5F00'));
  for (const char* path : {"languages/framework.json", "languages/game.json"}) {
    SCOPED_TRACE(path);
    std::string plain;
    ASSERT_TRUE(ReadWholeFile(AssetPath(path), plain));
    std::map<std::string, LanguageDataTable> table;
    language_tables::ReadJson(plain, [&](const std::string& id, LanguageDataTable t) {
      return table.emplace(id, std::move(t)).second;
    });
    ASSERT_FALSE(table.empty());
    // Counts texts and not fonts. Comparing it with three times the table size at the end shows
    // that no language or row was skipped.
    int rendered = 0;
    for (LanguageType lang : {LanguageType::English, LanguageType::SimplifiedChinese, LanguageType::TraditionalChinese}) {
      std::vector<std::string> drawnWith = latinFonts;
      // A language with its own font is drawn in that font alone, so the Latin list is replaced
      // and not extended. A language without one is tested in all of the Latin fonts.
      if (!fonts.FontFor(lang).empty()) drawnWith = {fonts.FontFor(lang)};
      for (const auto& [id, t] : table) {
        // The enum value doubles as the index into Content and LanguageTypeKeys, so the three must
        // keep the same order.
        const std::string& text = t.Content[static_cast<int>(lang)];
        EXPECT_FALSE(text.empty()) << id << " has no " << LanguageTypeKeys[static_cast<int>(lang)] << " text";
        for (const std::string& font : drawnWith) {
          std::u32string missing = MissingGlyphs(font, text);
          EXPECT_TRUE(missing.empty()) << id << " in " << font << ": " << missing.size() << " missing glyphs, first U+"
                                       << std::hex << (missing.empty() ? 0u : static_cast<unsigned>(missing[0]));
          TextStyle style;
          style.font = font;
          // Having the glyphs is not enough: layout must also produce a texture for the text in
          // this font.
          TextBlock block = TextLayout::Render(text, style);
          EXPECT_NE(block.texture, nullptr) << id;
        }
        ++rendered;
      }
    }
    EXPECT_EQ(rendered, 3 * static_cast<int>(table.size()));
  }
}
