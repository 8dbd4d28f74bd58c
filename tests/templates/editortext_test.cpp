/*
 * Table-driven checks of three text helpers: one cuts a text into editor lines, one takes a head
 * off a string in place, and one builds a .pas file name from a unit's first line. Each test walks
 * its own table and shares no state with the others.
 */
#include "templates/editortext.h"

#include <gtest/gtest.h>

namespace quorvan {
namespace {

TEST(FillMemo, CutsAtEveryCarriageReturnOnly) {
  struct Case {
    // A std::string rather than a char pointer, so the case built with an explicit length of 5
    // keeps its NUL byte.
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {"a\rb\rc\r", {"a", "b", "c", ""}},
      {"\r", {"", ""}},
      {"\r\r", {"", "", ""}},
      {"a\r\nb\r\nc", {"a", "\nb", "\nc"}},  // a LF stays in its line
      {"a\nb", {"a\nb"}},
      {std::string("a\0b\rc", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FillMemo(c.text), c.lines);
  }
}

TEST(SplitAtFirstOf, ReturnsHeadAndKeepsRest) {
  struct Case {
    std::string text, chars, head, rest;
  } cases[] = {
      {"a;b c", " ;", "a", "b c"},  // the ";" comes first
      {"abc", ";", "abc", ""},
      {";abc", ";", "", "abc"},
      {"abc;", ";", "abc", ""},
      {"a b", "", "a b", ""},  // no separators: all of it is the head
      {"", " ", "", ""},
      {"x  y", " ", "x", " y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.chars);
    // The call shortens its argument, so it gets a copy: "a;b c" cut at " ;" returns "a" and
    // leaves "b c", without the separator.
    std::string text = c.text;
    EXPECT_EQ(SplitAtFirstOf(text, c.chars), c.head);
    EXPECT_EQ(text, c.rest);
  }
}

TEST(ProposedName, TakesTheWordAfterTheFirstBlank) {
  struct Case {
    std::string firstLine, name;
  } cases[] = {
      {"unit Bank;", "Bank.pas"},
      {"unit Bank", "Bank.pas"},
      {"unit Bank; // server side", "Bank.pas"},
      {"unit  Bank;", " Bank.pas"},  // a second blank is kept
      {"unit", ".pas"},
      {"", ".pas"},
      {"unit Bank Server;", "Bank Server.pas"},
      {"unit a/b:c;", "a/b:c.pas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    EXPECT_EQ(ProposedName(c.firstLine), c.name);
  }
}

}  // namespace
}  // namespace quorvan
