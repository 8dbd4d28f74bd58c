/*
 * Checks how a text is cut into words, both from files on disk and from strings held in memory. A
 * table pairs inputs with the words expected from them, and a helper drains the stream so that
 * whole lists can be compared. The other tests mix NextWord, RestOfLine and AtEnd on one stream,
 * because these share one read position: what a call consumes is gone for the next one. Opening a
 * missing file or a directory must throw from the constructor.
 */
#include "reader/wordstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/errors.h"
#include "test_files.h"

using namespace quorvan;
using quorvan::testing::TTempFile;

namespace {

// Reads until AtEnd or an empty word. AtEnd can be false while just blank or comment lines are
// left, so NextWord may give one empty word; by then it has used up the input and AtEnd must be
// true.
std::vector<std::string> AllWords(TWordStream& words) {
  std::vector<std::string> result;
  while (!words.AtEnd()) {
    std::string word(words.NextWord());
    if (word.empty()) {
      EXPECT_TRUE(words.AtEnd()) << "an empty word before the end of the input";
      // Without this, a stream that gave empty words and did not reach its end would keep the loop
      // running for ever.
      break;
    }
    result.push_back(std::move(word));
  }
  return result;
}

struct TWordCase {
  const char* name;
  std::string input;
  std::vector<std::string> words;
};

// Punctuation is cut off even without blanks around it, so "Bank::TAmount" gives four words. Two
// slashes skip a line just where they come first on it, blanks aside: "x; // note" keeps both "//"
// and "note" as words.
const std::vector<TWordCase> kWordCases = {
    {"empty file", "", {}},
    {"blank and comment lines only", "\r\n  \t\r\n// one\r\n\t  // two\r\n\r\n", {}},
    {"the fifteen words", "\tvoid Add(in long a,in Bank::TAmount b);",
     {"void", "Add", "(", "in", "long", "a", ",", "in", "Bank", ":", ":", "TAmount", "b", ")", ";"}},
    {"comment after code is words", "x; // note", {"x", ";", "//", "note"}},
    {"slash star is a word", "/* a */ b", {"/*", "a", "*/", "b"}},
    {"double slash inside a word", "a//b", {"a//b"}},
    {"a lone slash line", "/\r\n/ /x", {"/", "/", "/x"}},
    {"comma without blanks", "a,b", {"a", ",", "b"}},
    {"comma with blanks", "a , b", {"a", ",", "b"}},
    {"closing brace alone", "}", {"}"}},
    {"word then punctuation", "Add(", {"Add", "("}},
    {"all eight punctuation", "(),:;={}", {"(", ")", ",", ":", ";", "=", "{", "}"}},
    {"punctuation between words", "a=b:c{d}e", {"a", "=", "b", ":", "c", "{", "d", "}", "e"}},
    {"other symbols are word bytes", "#pragma sequence<long> [x] -1 +2 a.b _c",
     {"#pragma", "sequence<long>", "[x]", "-1", "+2", "a.b", "_c"}},
    {"quotes do not group", "\"a b\" 'c'", {"\"a", "b\"", "'c'"}},
    {"tab separates", "a\tb\t\tc", {"a", "b", "c"}},
    {"form feed stays inside a word", "a\fb c", {"a\fb", "c"}},
    {"control byte before a blank stays on the word", "a\x01 b", {"a\x01", "b"}},
    {"control bytes at line ends are trimmed", "\x01\x02" "a\x1f\x7f" "b\x03", {"a\x1f\x7f" "b"}},
    {"high bytes are word bytes", "\xe4\xf6\xff x\xa0y", {"\xe4\xf6\xff", "x\xa0y"}},
    {"CR LF ends a line", "a\r\nb\r\n", {"a", "b"}},
    {"CR alone ends a line", "a\rb\r\rc", {"a", "b", "c"}},
    {"only one LF belongs to a CR", "a\r\n\nb", {"a", "b"}},
    {"a line end ends a word", "ab\r\ncd", {"ab", "cd"}},
    {"lone LF ends a line", "module M\n{\ninterface I;\n}", {"module", "M", "{", "interface", "I", ";", "}"}},
    {"LF-only file: a comment line ends at its LF", "// header\nmodule M { };\n", {"module", "M", "{", "}", ";"}},
    {"LF CR is two line ends", "a\n\rb\n\r// c\n\rd", {"a", "b", "d"}},
    {"mixed line ends in one file", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
    {"indented comment line", "  \t// skipped ; {\r\nx", {"x"}},
    {"byte 26 ends the input mid line", "a b\x1a c\r\nd", {"a", "b"}},
    {"byte 26 on a later line", "a\r\nb\x1a" "c\r\nd", {"a", "b"}},
    {"byte 26 at a line start", "a\r\n\x1a" "b", {"a"}},
};

TEST(WordStream, CutsFilesIntoWords) {
  for (const TWordCase& c : kWordCases) {
    SCOPED_TRACE(c.name);
    TTempFile file(c.input);
    TWordStream words(file.Path());
    EXPECT_EQ(AllWords(words), c.words);
    // Reading past the end is allowed: it gives an empty word again and leaves AtEnd true.
    EXPECT_EQ(words.NextWord(), "") << "after the end";
    EXPECT_TRUE(words.AtEnd());
  }
}

TEST(WordStream, LinesHaveNoLengthLimit) {
  std::string line;
  // Even numbers are followed by a comma and odd ones by a blank, so the words come in threes:
  // "w0", ",", "w1". The 50,000 threes fill the indexes 0 to 149999, which puts "last" at 150000.
  for (int i = 0; i < 100000; ++i) line.append("w").append(std::to_string(i)).append(i % 2 ? " " : ",");
  TWordStream words = TWordStream::OverText(line + "\r\nlast");
  const std::vector<std::string> all = AllWords(words);
  ASSERT_EQ(all.size(), 150001u);  // 100,000 words, 50,000 commas and "last"
  EXPECT_EQ(all[0], "w0");
  EXPECT_EQ(all[1], ",");
  EXPECT_EQ(all[149999], "w99999");
  EXPECT_EQ(all[150000], "last");
}

TEST(WordStream, AtEndFollowsTheUnreadText) {
  {
    TWordStream words = TWordStream::OverText("");
    EXPECT_TRUE(words.AtEnd()) << "empty file";
  }
  {
    TWordStream words = TWordStream::OverText("\r\n// c\r\n");
    EXPECT_FALSE(words.AtEnd()) << "blank lines are still unread";
    EXPECT_EQ(words.NextWord(), "");
    EXPECT_TRUE(words.AtEnd());
  }
  {
    TWordStream words = TWordStream::OverText("a b\r\n");
    EXPECT_EQ(words.NextWord(), "a");
    EXPECT_FALSE(words.AtEnd());
    EXPECT_EQ(words.NextWord(), "b");
    EXPECT_TRUE(words.AtEnd()) << "only the line end was left";
  }
  {
    TWordStream words = TWordStream::OverText("a\x1a\r\nb");
    EXPECT_EQ(words.NextWord(), "a");
    EXPECT_TRUE(words.AtEnd()) << "byte 26 ends the input";
  }
}

TEST(WordStream, RestOfLine) {
  struct TCase {
    const char* name;
    std::string input;
    int wordsBefore;
    std::string rest;
    std::string nextWord;
  };
  // Blanks at both ends of the rest are dropped. RestOfLine does not go on to a new line: after
  // "a" from "a\r\nb c" it gives an empty text, and "b" is still the next word. The same holds for
  // a stream from which no word was taken yet.
  const std::vector<TCase> cases = {
      {"inner blanks kept", "#pragma macro X  a \t b \r\nnext", 3, "a \t b", "next"},
      {"punctuation kept", "#pragma macro X (c) a, b;\r\nnext", 3, "(c) a, b;", "next"},
      {"word left before punctuation", "x(a b)\r\nnext", 1, "(a b)", "next"},
      {"line used up: no read", "a\r\nb c", 1, "", "b"},
      {"fresh stream: no read", "a b", 0, "", "a"},
      {"lone LF ends the rest", "X a b\nnext", 1, "a b", "next"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TWordStream words = TWordStream::OverText(c.input);
    for (int i = 0; i < c.wordsBefore; ++i) EXPECT_NE(words.NextWord(), "");
    EXPECT_EQ(words.RestOfLine(), c.rest);
    EXPECT_EQ(words.RestOfLine(), "") << "the line is used up";
    EXPECT_EQ(words.NextWord(), c.nextWord);
  }
}

TEST(WordStream, FileErrors) {
  try {
    TWordStream words("/nonexistent/quorvan/missing.idl");
    FAIL() << "no error for a missing file";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  // Created for the sake of its directory, which exists and so must not be reported as missing.
  TTempFile file("x");
  try {
    TWordStream words(file.Dir());
    FAIL() << "no error for a directory";
  } catch (const EInOutError& e) {
    // The system's own reason: "Is a directory" on Linux, "Permission denied" on Windows.
    EXPECT_STRNE(e.what(), "");
    EXPECT_STRNE(e.what(), "File not found");
  }
}

}  // namespace
