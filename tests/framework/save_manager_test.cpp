/*
 * Covers saving from the participants' records to the file on disk. Participants register with a
 * SaveManager, which gathers their records into one JSON tree keyed by save id, scrambles the text
 * and writes it to a file named after the project; LoadSave answers from a tree that is read once.
 * Further tests cover backups, damaged files, saving on pause or destruction, and background saves
 * that must keep their order. The text, cypher, random and hash helpers are tested on their own.
 * Participants live on the stack, so tests unregister them when the manager outlives them.
 */
#include "framework/save/save_manager.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/file_io.h"
#include "engine/storage/paths.h"
#include "framework/save/cypher_helper.h"
#include "framework/save/framework_keys.h"
#include "framework/save/random_chars.h"
#include "framework/save/scrambled_text.h"
#include "framework/save/serialization_bit_array.h"
#include "framework/save/serialize_tools.h"
#include "framework/save/utils_md5.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

namespace {

// Hands out whatever its public record holds at the time, so a test can change the data between
// two saves.
struct Participant : ISaveable {
  std::string id;
  nlohmann::json record;
  Participant(std::string i, nlohmann::json r) : id(std::move(i)), record(std::move(r)) {}
  std::string SaveId() const override { return id; }
  nlohmann::json Save() override { return record; }
};

struct FrameworkSave : ::testing::Test {
  save_fixtures::TempDir dir;
  engine::Runtime rt{(engine::SetPersistentDataPath(dir.path()), testing_support::VirtualOptions())};
  engine::LogCapture log;
  ~FrameworkSave() override { engine::SetPersistentDataPath(""); }

  // ProjectName decides the file name, here Screws.txt in the temporary folder, and has to be set
  // before the first save or load.
  SaveManager* NewManager() {
    auto* m = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    m->ProjectName = "Screws";
    return m;
  }
  std::string Unscrambled(const std::string& path) {
    return scrambled_text::Unscramble(save_fixtures::ReadFile(path), FrameworkKeys::Current().saveScrambleKey);
  }
};

}  // namespace

TEST_F(FrameworkSave, TheShippedKeysAreUsableAndNeverLogged) {
  const FrameworkKeys& keys = FrameworkKeys::Current();
  ASSERT_TRUE(keys.ok);
  // DES works in blocks of eight bytes, so its initial vector must have that length.
  EXPECT_EQ(keys.desIv.size(), 8u);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(keys.languageKey), std::string::npos);
  // A zero scramble key would leave the text unchanged, and a vector of two characters is too
  // short. Parsing has to refuse this input without putting the language key in the log.
  FrameworkKeys bad = FrameworkKeys::Parse("keys.json", R"({"saveScrambleKey": 0, "desIv": "12", "languageKey": "Secret7"})");
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(log.Contains("Secret7"));
}

TEST_F(FrameworkSave, RecordsAreWrittenScrambledInRegistrationOrderAndReadBackOnce) {
  SaveManager* m = NewManager();
  Participant device("deviceinterface", {{"device_uuid", "abc-\xE4\xB8\xAD"}});
  Participant guides("GuideManager", {{"hasseen", R"({"keys":["a"],"values":[2]})"}});
  // A null record is still a participant: it is counted and written as null, not left out.
  Participant none("Nothing", nullptr);
  m->Register(&device);
  m->Register(&guides);
  m->Register(&device);  // same id: kept once
  m->Register(&none);
  EXPECT_EQ(m->Saveables().size(), 3u);
  m->Save();

  std::string bytes = save_fixtures::ReadFile(dir.File("Screws.txt"));
  EXPECT_EQ(bytes.find("device_uuid"), std::string::npos) << "the file must not hold plain text";
  std::string text = Unscrambled(dir.File("Screws.txt"));
  // Comparing the whole text fixes both indentation and order. In alphabetical order
  // "GuideManager" would come before "deviceinterface", so this also shows that registration order
  // is kept. The value of "hasseen" is itself JSON held in a string, hence the escaped quotes.
  EXPECT_EQ(text,
            "{\n  \"deviceinterface\": {\n    \"device_uuid\": \"abc-\xE4\xB8\xAD\"\n  },\n"
            "  \"GuideManager\": {\n    \"hasseen\": \"{\\\"keys\\\":[\\\"a\\\"],\\\"values\\\":[2]}\"\n  },\n"
            "  \"Nothing\": null\n}");

  auto record = m->LoadSave(&device);
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["device_uuid"], "abc-\xE4\xB8\xAD");
  // An id that the file lacks gives an empty result, so callers can tell a first start from a
  // stored record.
  EXPECT_FALSE(m->LoadSave("DataReportManager"));
  // The tree is read once: a later save does not change what LoadSave answers.
  device.record["device_uuid"] = "new";
  m->Save();
  EXPECT_EQ((*m->LoadSave("deviceinterface"))["device_uuid"], "abc-\xE4\xB8\xAD");

  m->Unregister(&guides);
  EXPECT_FALSE(m->IsContain(&guides));
  EXPECT_TRUE(m->IsContain(&device));
  m->Unregister(&device);
  m->Unregister(&none);
}

TEST_F(FrameworkSave, AParticipantGoneWithoutUnregisteringIsNotCalled) {
  SaveManager* m = NewManager();
  Participant kept("deviceinterface", {{"device_uuid", "x"}});
  m->Register(&kept);
  {
    Participant gone("GuideManager", {{"hasseen", ""}});
    // The participant is destroyed at the end of this block while still registered. The manager
    // must notice and drop it, because calling Save through the old address would be undefined
    // behaviour.
    m->Register(&gone);
  }
  m->Save();
  EXPECT_EQ(Unscrambled(dir.File("Screws.txt")).find("GuideManager"), std::string::npos);
  EXPECT_EQ(m->Saveables(), std::vector<ISaveable*>{&kept});
  m->Unregister(&kept);
}

TEST_F(FrameworkSave, NothingRegisteredLeavesTheFileUntouched) {
  ASSERT_TRUE(engine::WriteFileDurably(dir.File("Screws.txt"), "keep me"));
  // With nothing registered, writing would replace a good save with an empty tree, so Save must
  // leave the file as it is.
  NewManager()->Save();
  EXPECT_EQ(save_fixtures::ReadFile(dir.File("Screws.txt")), "keep me");
}

TEST_F(FrameworkSave, ADamagedFileIsKeptAsideAndTheBackupServes) {
  {
    SaveManager* m = NewManager();
    Participant p("deviceinterface", {{"device_uuid", "first"}});
    m->Register(&p);
    m->Save();
    // The second save moves the first one into the .bak file. The two values differ so that the
    // test can tell which file was read.
    p.record["device_uuid"] = "second";
    m->Save();
    // With no participants left, the old manager has nothing to write and cannot disturb the files
    // prepared below.
    m->Unregister(&p);
  }
  ASSERT_TRUE(engine::FileExists(dir.File("Screws.txt.bak")));
  ASSERT_TRUE(engine::WriteFileDurably(dir.File("Screws.txt"), "\x01garbage"));
  // A new manager is needed because each one reads the file once and then keeps its tree.
  SaveManager* fresh = NewManager();
  auto record = fresh->LoadSave("deviceinterface");
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["device_uuid"], "first");
  // The damaged bytes are kept under a numbered name for inspection and not overwritten by the
  // recovery.
  EXPECT_EQ(save_fixtures::ReadFile(dir.File("Screws.txt.corrupt-1")), "\x01garbage");
  EXPECT_TRUE(log.Contains("loaded the previous save"));
}

TEST_F(FrameworkSave, SavesWhenPausedAndWhenDestroyed) {
  SaveManager* m = NewManager();
  Participant p("deviceinterface", {{"device_uuid", "x"}});
  m->Register(&p);
  rt.Step();
  rt.SetPaused(true);
  EXPECT_TRUE(engine::FileExists(dir.File("Screws.txt")));
  // Changed after the pause so that finding "y" proves that destruction wrote the file again.
  p.record["device_uuid"] = "y";
  engine::Destroy(m->gameObject());
  rt.Step();
  EXPECT_NE(Unscrambled(dir.File("Screws.txt")).find("\"y\""), std::string::npos);
}

TEST(ScrambledText, AnyUnitSurvivesTheFileWhateverTheKeyMakesOfIt) {
  // Keys that turn ASCII into surrogates, and a text with an astral character.
  for (uint16_t key : {uint16_t(0xD800), uint16_t(0xDC41), uint16_t(0x4E2D), uint16_t(1)}) {
    // The text mixes ASCII, a Chinese character and one that needs two UTF-16 units. Each unit is
    // combined with the key by XOR, so 'a' (0x61) with 0xD800 becomes 0xD861, half of a surrogate
    // pair, which has no valid UTF-8 form. The file format has to carry such units unharmed.
    std::string text = "{\"a\": \"x\xF0\x9F\x98\x80\xE4\xB8\xAD\"}";
    std::string file = scrambled_text::Scramble(text, key);
    EXPECT_EQ(scrambled_text::Unscramble(file, key), text) << key;
    EXPECT_TRUE(scrambled_text::Read(file, key));
  }
  // 0x41 XOR 0x03 is 0x42. The operation is its own inverse, so one function serves both
  // directions.
  EXPECT_EQ(scrambled_text::EncryptDecrypt(u"A", 0x0003), u"B");
}

TEST(SerializeTools, KeysValuesAndTargetForms) {
  // A vector of pairs and not a map, because the order "b", "a" must survive the round trip.
  std::vector<std::pair<std::string, int>> seen{{"b", 2}, {"a", 1}};
  std::string text = SerializeTools::DicToJson(seen);
  EXPECT_EQ(text, R"({"keys":["b","a"],"values":[2,1]})");
  EXPECT_EQ((SerializeTools::DicFromJson<std::string, int>(text)), seen);
  // Keys and values are paired up to the shorter list, so three keys with one value give a single
  // entry.
  auto shorter = SerializeTools::DicFromJson<std::string, int>(R"({"keys":["a","b","c"],"values":[1]})");
  ASSERT_TRUE(shorter);
  EXPECT_EQ(shorter->size(), 1u);
  // Empty text and a JSON null give no result at all, which differs from a dictionary that was
  // stored empty.
  EXPECT_FALSE((SerializeTools::DicFromJson<std::string, int>("")));
  EXPECT_FALSE((SerializeTools::DicFromJson<std::string, int>("null")));
  EXPECT_EQ(SerializeTools::ListToJson(std::vector<int>{1, 2}), R"({"target":[1,2]})");
  EXPECT_EQ(SerializeTools::ListFromJson<int>(R"({"target":[3]})"), std::vector<int>{3});
  EXPECT_FALSE(SerializeTools::ListFromJson<int>(""));
  // Bit arrays: bit 0 is the last character.
  EXPECT_EQ(SerializationBitArray::From({true, false, false}).flags, "001");
  // The text is read from its end: the last 0 is bit 0 and false, and the two ones are bits 1 and
  // 2.
  EXPECT_EQ(SerializationBitArray{"110"}.Bits(), (std::vector<bool>{false, true, true}));
}

TEST_F(FrameworkSave, CypherRoundTripsAndAnswersItsInputOnFailure) {
  const std::string key = FrameworkKeys::Current().languageKey;
  std::string cipher = CypherHelper::Encrypt("Level {0} \xE5\x85\xB3", key);
  EXPECT_NE(cipher, "Level {0} \xE5\x85\xB3");
  EXPECT_EQ(CypherHelper::Decrypt(cipher, key), "Level {0} \xE5\x85\xB3");
  // Only the first eight characters form the key.
  EXPECT_EQ(CypherHelper::Decrypt(cipher, key.substr(0, 8) + "anything"), "Level {0} \xE5\x85\xB3");
  // Failure is not signalled: both directions return their input unchanged when the key is too
  // short or the text cannot be decoded. Callers who need to know must compare the result with
  // what they passed in.
  EXPECT_EQ(CypherHelper::Decrypt(cipher, "1234567"), cipher);  // key text of 7 characters
  EXPECT_EQ(CypherHelper::Decrypt("not base64", key), "not base64");
  // A wrong key of the right length may fail or may yield garbage, so the test asks only that the
  // original text does not come back.
  EXPECT_NE(CypherHelper::Decrypt(cipher, "WrongKey"), "Level {0} \xE5\x85\xB3");
  EXPECT_EQ(CypherHelper::Encrypt("x", "short"), "x");
  // Made with the openssl command line (des-cbc, key "12345678", the shipped IV).
  EXPECT_EQ(CypherHelper::Encrypt("Level {0} \xE5\x85\xB3", "12345678"), "P+GLtUcouWf5Pu9kkJZxfg==");
}

TEST(RandomChars, DrawsFromTheRangeOfItsType) {
  std::string n = RandomChars::OnlyNum(6);
  EXPECT_EQ(n.size(), 6u);
  EXPECT_EQ(n.find_first_not_of("0123456789"), std::string::npos);
  std::string signs = RandomChars::NumCharWithSign(400, RandomChars::UppLowType::upper);
  EXPECT_EQ(signs.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+~!@"), std::string::npos);
  // With 400 characters drawn, the chance that no sign appears is negligible, so this check is not
  // flaky in practice.
  EXPECT_NE(signs.find_first_of("-+~!@"), std::string::npos);
  std::string lower = RandomChars::OnlyChar(50, RandomChars::UppLowType::lower);
  EXPECT_EQ(lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  // Enum values outside the declared range give an empty string, both here and for the character
  // type below.
  EXPECT_EQ(RandomChars::CaseConvert("ab", static_cast<RandomChars::UppLowType>(7)), "");
  EXPECT_EQ(RandomChars::Chars(5, false, static_cast<RandomChars::CharType>(9)), "");
}

TEST(UtilsMD5, DigestsAreLowercaseHexAndVerifyIgnoresCase) {
  EXPECT_EQ(UtilsMD5::GetMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Digests are produced in lowercase, but stored ones may be in uppercase, so the comparison must
  // accept both.
  EXPECT_TRUE(UtilsMD5::VerifyMD5Hash("abc", "900150983CD24FB0D6963F7D28E17F72"));
  EXPECT_FALSE(UtilsMD5::VerifyMD5Hash("abd", "900150983cd24fb0d6963f7d28e17f72"));
}

namespace {
// Copies its value for background saves, as the report client does.
struct CopyingParticipant : ISaveable {
  // Owns its string, so the record can be built later without touching the participant, which may
  // have changed by then.
  struct Copy : SaveRecordCopy {
    std::string value;
    nlohmann::json Record() const override { return {{"value", value}}; }
  };
  std::string value;
  int copies = 0;
  std::string SaveId() const override { return "DataReportManager"; }
  nlohmann::json Save() override { return {{"value", value}}; }
  bool CopyRecord(std::unique_ptr<SaveRecordCopy>& copy) override {
    // The holder passed in may come from an earlier save, and then its memory is reused. A
    // dynamic_cast of null gives null, so an empty holder also leads to a new Copy, and the
    // static_cast below is valid in either case.
    if (!dynamic_cast<Copy*>(copy.get())) copy = std::make_unique<Copy>();
    static_cast<Copy&>(*copy).value = value;
    ++copies;
    return true;
  }
};
}  // namespace

// A background save writes the records as they were when it was asked for, whatever changes after;
// a save at once that follows lands after it, and the file is the same as Save writes.
TEST_F(FrameworkSave, ABackgroundSaveWritesTheRecordsAsTheyWereAskedForAndInOrder) {
  SaveManager* m = NewManager();
  CopyingParticipant report;
  Participant guides("GuideManager", {{"hasseen", "1"}});
  m->Register(&report);
  m->Register(&guides);
  for (int round = 0; round < 20; ++round) {
    report.value = "v" + std::to_string(round);
    m->SaveInBackground();
    report.value = "changed after";
    // This participant has no CopyRecord of its own, so the test also shows that the manager
    // captures such records when the save is requested.
    guides.record["hasseen"] = "changed after";
    // The file may be read only after the pending write has landed; without the wait the result
    // would depend on timing.
    m->WaitForPendingWrites();
    EXPECT_EQ(Unscrambled(dir.File("Screws.txt")),
              "{\n  \"DataReportManager\": {\n    \"value\": \"v" + std::to_string(round) +
                  "\"\n  },\n  \"GuideManager\": {\n    \"hasseen\": \"1\"\n  }\n}")
        << round;
    guides.record["hasseen"] = "1";
  }
  // One copy per request: twenty rounds, and none taken again at the time of writing.
  EXPECT_EQ(report.copies, 20);
  // Many saves asked for back to back: the last one asked for is what stays.
  for (int i = 0; i < 50; ++i) {
    report.value = "burst" + std::to_string(i);
    m->SaveInBackground();
  }
  report.value = "at once";
  // Save must let the queued background writes finish first, or a late one could put a "burst"
  // value over this one. The file is read right after it, without a wait.
  m->Save();
  EXPECT_NE(Unscrambled(dir.File("Screws.txt")).find("\"at once\""), std::string::npos);
  m->Unregister(&report);
  m->Unregister(&guides);
}
