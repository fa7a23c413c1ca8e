#include "core/word_list.h"

#include <gtest/gtest.h>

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
