/*
 * Tests the file helpers on real files in a temporary folder, first for content that is replaced
 * and removed, then for calls that have to fail and say why.
 */
#include "engine/storage/file_io.h"

#include <gtest/gtest.h>

#include "tests/support/save_fixtures.h"

using save_fixtures::TempDir;

TEST(FileIo, AtomicReplaceLeavesOnlyTheNewContent) {
  TempDir dir;
  const std::string path = dir.File("data.json");
  ASSERT_TRUE(engine::AtomicReplaceFile(path, "old"));
  // The length is given because a string made from the bare literal would end at the NUL, after 3
  // of the 8 bytes.
  ASSERT_TRUE(engine::AtomicReplaceFile(path, std::string("new\0text", 8)));
  std::string text;
  ASSERT_TRUE(engine::ReadWholeFile(path, text));
  EXPECT_EQ(text, std::string("new\0text", 8));
  // The full listing also shows that no temporary file is left beside the new one.
  EXPECT_EQ(save_fixtures::ListFiles(dir.path()), std::vector<std::string>{"data.json"});
  ASSERT_TRUE(engine::RemoveFile(path));
  EXPECT_TRUE(engine::RemoveFile(path));  // already gone counts as removed
  EXPECT_FALSE(engine::FileExists(path));
}

TEST(FileIo, FailuresAnswerFalseWithTheReason) {
  TempDir dir;
  // Filled beforehand to show that a failed read clears it.
  std::string text = "left over", error;
  EXPECT_FALSE(engine::ReadWholeFile(dir.File("missing"), text, &error));
  EXPECT_TRUE(text.empty());
  EXPECT_NE(error.find(dir.File("missing")), std::string::npos);
  error.clear();
  EXPECT_FALSE(engine::AtomicReplaceFile(dir.File("no/such/dir/file"), "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine::RenameDurably(dir.File("missing"), dir.File("other"), &error));
  EXPECT_EQ(engine::DirectoryOf("/a/b/c"), "/a/b");
  EXPECT_EQ(engine::DirectoryOf("c"), ".");
}
