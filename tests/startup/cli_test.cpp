/*
 * Checks the command-line parser against good and bad input, and checks the texts that describe
 * the options against the option list. The parsing tests go through one helper that puts a program
 * name in front, as a real argv has it, and then look at the filled-in result or at the error
 * text. The last test walks the option table, so an option added there without its documentation
 * fails here.
 */
#include "startup/cli/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {
bool ParseArgs(std::vector<const char*> args, cli::CommandLine& out, std::string& error) {
  // Takes the place of argv[0], so the tests list the arguments alone; with an empty list the
  // parser still gets an argc of 1.
  args.insert(args.begin(), "screws");
  return cli::Parse(static_cast<int>(args.size()), args.data(), out, error);
}
}  // namespace

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  cli::CommandLine c;
  std::string error;
  // Mixes both ways of giving a value, in the next argument and after '=', so the parser has to
  // move on by two entries or by one.
  ASSERT_TRUE(ParseArgs({"--fullscreen", "--size", "540x960", "--data-dir=/tmp/d", "--levels", "l.json",
                         "--headless", "--frames=12", "--screenshot", "s.png", "--ad-fault=late"},
                        c, error))
      << error;
  EXPECT_TRUE(c.fullscreen);
  EXPECT_EQ(c.width, 540);
  EXPECT_EQ(c.height, 960);
  EXPECT_EQ(c.dataDir, "/tmp/d");
  EXPECT_EQ(c.levels, "l.json");
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 12);
  EXPECT_EQ(c.screenshot, "s.png");
  EXPECT_EQ(c.adFault, engine::ads::AdFault::Late);

  cli::CommandLine plain;
  ASSERT_TRUE(ParseArgs({}, plain, error));
  EXPECT_EQ(plain.width, 0) << "no --size fits the window to the display";
}

TEST(CommandLine, BadValuesAreRefusedNamingTheOptionAndTheValue) {
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> inError;
  } cases[] = {
      {{"--size", "0x0"}, {"--size", "'0x0'"}},
      {{"--size", "-720x1280"}, {"--size", "'-720x1280'"}},
      {{"--size", "720x-5"}, {"--size", "'720x-5'"}},
      {{"--size", "big"}, {"--size", "'big'"}},
      {{"--size", "720x1280px"}, {"--size", "'720x1280px'"}},
      {{"--size", "99999x99999"}, {"--size", "'99999x99999'"}},
      {{"--size=720"}, {"--size", "'720'"}},
      {{"--frames", "0"}, {"--frames", "'0'"}},
      {{"--frames", "ten"}, {"--frames", "'ten'"}},
      {{"--frames", "12abc"}, {"--frames", "'12abc'"}},
      {{"--frames", "-3"}, {"--frames", "'-3'"}},
      {{"--frames", "99999999999"}, {"--frames", "'99999999999'"}},
      {{"--frames"}, {"--frames", "needs a value"}},
      {{"--windowed"}, {"'--windowed'"}},
      {{"--headless=yes"}, {"--headless", "'yes'"}},
      {{"--ad-fault", "sometimes"}, {"--ad-fault", "'sometimes'"}},
  };
  for (const Case& c : cases) {
    cli::CommandLine out;
    std::string error;
    EXPECT_FALSE(ParseArgs(c.args, out, error)) << c.args[0];
    // The value is looked for in its quotes, so '12abc' has to be reported whole and not as the 12
    // that a lenient number parser would accept.
    for (const std::string& part : c.inError) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

TEST(CommandLine, HelpManPageAndReadmeListEveryOption) {
  std::ifstream in(std::string(SCREWS_SOURCE_DIR) + "/README.md");
  // A file that can't be opened reads as an empty string, so the README checks below then fail
  // rather than pass unnoticed.
  std::string readme((std::istreambuf_iterator<char>(in)), {});
  const std::string help = cli::HelpText();
  const std::string man = cli::ManPage();
  for (const cli::OptionInfo& o : cli::AllOptions()) {
    EXPECT_NE(help.find(std::string(o.name) + (o.argument[0] ? std::string(" ") + o.argument : "")),
              std::string::npos)
        << o.name;
    EXPECT_NE(help.find(o.help), std::string::npos) << o.name;
    // Roff source writes a literal hyphen as \-, so --ad-fault is searched for as \-\-ad\-fault.
    std::string roffName;
    for (char ch : std::string(o.name)) roffName += ch == '-' ? std::string("\\-") : std::string(1, ch);
    EXPECT_NE(man.find(roffName), std::string::npos) << o.name;
    EXPECT_NE(readme.find("| `" + std::string(o.name)), std::string::npos) << o.name << " is missing from the README";
  }
  EXPECT_NE(cli::VersionText().find("Screw Puzzle"), std::string::npos);
}
