#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "frontend/main_menu_config.h"
#include "frontend/text_entry_field.h"

TEST(MainMenuTextEntry, KeepsWholeCharactersWithinTheByteLimit) {
  struct Case {
    const char* Name;
    std::size_t MaxBytes;
    std::vector<std::string> Typed;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {"plain text", 64, {"Ada", " Lovelace"}, "Ada Lovelace"},
      {"stops at the limit", 5, {"abcdefg"}, "abcde"},
      {"a two-byte letter that no longer fits stays out", 4, {"abc\xC3\xA9"}, "abc"},
      {"a four-byte emoji fits exactly", 5, {"a\xF0\x9F\x8E\xB3"}, "a\xF0\x9F\x8E\xB3"},
      {"control characters are dropped",
       64,
       {"a\tb\nc\x7F"
        "d"},
       "abcd"},
      {"bytes that are not UTF-8 are dropped",
       64,
       {"a\xFF"
        "b\xC3",
        "\xE2\x82"
        "c",
        "\xED\xA0\x80"
        "d"},
       "abcd"},
      {"an overlong encoding is dropped",
       64,
       {"\xC0\xAF"
        "e"},
       "e"},
  };
  for (const Case& c : cases) {
    TextEntryField field(c.MaxBytes);
    for (const std::string& typed : c.Typed) field.Insert(typed);
    EXPECT_EQ(field.Text(), c.Expected) << c.Name;
  }
}

TEST(MainMenuTextEntry, BackspaceRemovesOneWholeCharacter) {
  TextEntryField field(64);
  field.Insert("Zo\xC3\xAB\xF0\x9F\x8E\xB3");
  EXPECT_TRUE(field.Backspace());
  EXPECT_EQ(field.Text(), "Zo\xC3\xAB");
  EXPECT_TRUE(field.Backspace());
  EXPECT_EQ(field.Text(), "Zo");
  field.Clear();
  EXPECT_FALSE(field.Backspace());
  EXPECT_FALSE(field.Insert("\x01\x02"));
  EXPECT_TRUE(field.IsEmpty());
}

TEST(MainMenuConfigParse, DamagedEntriesKeepTheirBuiltInValues) {
  std::string problems;
  MainMenuConfig config = MainMenuConfig::Parse(R"({
      "store_url": "https://store.example/app",
      "privacy_policy_url": 42,
      "keypad_characters": "AB C;",
      "oil_pattern_rows": 0,
      "ball_preview_distance": 2.5
  })",
                                                problems);
  const MainMenuConfig builtIn;
  EXPECT_EQ(config.StoreUrl, "https://store.example/app");
  EXPECT_EQ(config.PrivacyPolicyUrl, builtIn.PrivacyPolicyUrl);
  EXPECT_EQ(config.KeypadCharacters, builtIn.KeypadCharacters);
  EXPECT_EQ(config.OilPatternRows, builtIn.OilPatternRows);
  EXPECT_FLOAT_EQ(config.BallPreviewDistance, 2.5f);
  EXPECT_NE(problems.find("privacy_policy_url"), std::string::npos);
  EXPECT_NE(problems.find("keypad_characters"), std::string::npos);
  EXPECT_NE(problems.find("oil_pattern_rows"), std::string::npos);

  config = MainMenuConfig::Parse("not json", problems);
  EXPECT_EQ(config.StoreUrl, builtIn.StoreUrl);
  EXPECT_FALSE(problems.empty());
}

TEST(MainMenuConfigParse, ThePackagedFileIsWhole) {
  engine::LogCapture log;
  MainMenuConfig config = MainMenuConfig::Load();
  EXPECT_FALSE(log.Contains("main menu configuration")) << "the shipped file reads without problems";
  EXPECT_EQ(config.KeypadCharacters.size(), 36u);
}
