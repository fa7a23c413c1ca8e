#include "core/word_list.h"

#include "core/mysql_scanner.h"
#include "core/text_utils.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantor;

TEST(WordList, KeepsDuplicatesAndFindsIgnoringCase) {
  TVnWordList list;
  list.SetCommaText("LOCATE,abs,LOCATE,Ceiling");
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.CommaText(), "abs,Ceiling,LOCATE,LOCATE");
  for (const char* word : {"locate", "ABS", "ceiling"})
    EXPECT_TRUE(list.Contains(word)) << word;
  EXPECT_FALSE(list.Contains("LOC"));
  EXPECT_FALSE(list.Contains(""));
}

TEST(WordList, AddKeepsTheOrder) {
  TVnWordList list;
  for (const char* word : {"m", "B", "z", "a"})
    list.Add(word);
  EXPECT_EQ(list.CommaText(), "a,B,m,z");
  EXPECT_TRUE(list.Contains("b"));
}

// Lists loaded from the same text share their contents; changing one must leave the others
// as they were.
TEST(WordList, ChangingASharedListLeavesTheOthers) {
  TVnWordList first;
  TVnWordList second;
  first.SetCommaText("SELECT,FROM,WHERE");
  second.SetCommaText("SELECT,FROM,WHERE");
  first.Add("HAVING");
  second.Clear();
  TVnWordList third;
  third.SetCommaText("SELECT,FROM,WHERE");
  EXPECT_EQ(first.CommaText(), "FROM,HAVING,SELECT,WHERE");
  EXPECT_TRUE(first.Contains("having"));
  EXPECT_EQ(second.Count(), 0);
  EXPECT_FALSE(second.Contains("select"));
  EXPECT_EQ(third.CommaText(), "FROM,SELECT,WHERE");
  EXPECT_FALSE(third.Contains("having"));
}

// Every word of the lists a root loads is found, in any letter case, past the filter that
// turns most other words away; so are words of non-ASCII bytes and very long ones.
TEST(WordList, FindsEveryWordInAnyLetterCase) {
  const auto scanner = NewScanner<TVnMySQLScanner>();
  const std::string longWord(70'000, 'q');
  TVnWordList odd;
  odd.SetWords({"Größe", "x", longWord, "a-b"});
  for (const TVnWordList* list :
       {&scanner->Keywords(), &scanner->Functions(), &scanner->ArithOperators(), &odd}) {
    ASSERT_GT(list->Count(), 0);
    for (const std::string& word : list->Words()) {
      std::string mixed = word;
      for (std::size_t i = 0; i < mixed.size(); i += 2)
        mixed[i] = UpperChar(mixed[i]);
      for (const std::string& asked : {word, LowerCase(word), UpperCase(word), mixed})
        EXPECT_TRUE(list->Contains(asked)) << asked;
    }
  }
  EXPECT_FALSE(odd.Contains(longWord + "q"));
  EXPECT_FALSE(odd.Contains("Grösse"));
}

TEST(WordList, AMovedFromListStillAnswers) {
  TVnWordList list;
  list.SetCommaText("ALPHA,BETA");
  TVnWordList taken(std::move(list));
  taken.Clear();
  // A list may be moved out of and asked again; it shares its words with the other.
  EXPECT_TRUE(list.Contains("alpha")); // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(taken.Contains("alpha"));
}
