#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/intf.h"
#include "model/shorttext.h"

using namespace quorvan;

// Texts of every length class: empty, short, just below and at the limit of
// the inline length, and far beyond it. Each must come back as the same bytes
// at the same address, through construction, copies, moves and assignment.
TEST(ShortText, KeepsEveryTextWhole) {
  const std::string longest(200'000, 'x');
  const std::vector<std::string_view> cases = {
      {}, "", "in", std::string_view("a\0b", 3), std::string_view(longest).substr(0, 0xFFFE),
      std::string_view(longest).substr(0, 0xFFFF), std::string_view(longest).substr(0, 0x10000), longest};
  for (const std::string_view text : cases) {
    SCOPED_TRACE(text.size());
    const TText made(text);
    EXPECT_EQ(made.view().data(), text.data());
    EXPECT_EQ(made.size(), text.size());
    EXPECT_EQ(made, text);

    TText copy(made);
    EXPECT_EQ(copy.view().data(), text.data());
    EXPECT_EQ(copy.size(), text.size());
    TText assigned = "other";
    assigned = copy;
    EXPECT_EQ(assigned.view().data(), text.data());
    EXPECT_EQ(assigned.size(), text.size());
    TText moved(std::move(copy));
    EXPECT_EQ(moved.view().data(), text.data());
    EXPECT_EQ(moved.size(), text.size());
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty
    assigned = {};
    EXPECT_TRUE(assigned.empty());
    assigned = text;
    EXPECT_EQ(assigned.size(), text.size());
    EXPECT_EQ(made, assigned);
  }
}

TEST(ShortText, ComparesAndConvertsAsAView) {
  const TText type = "unsigned long";
  EXPECT_EQ(sizeof(TText), 8u);
  EXPECT_TRUE(type == "unsigned long");
  EXPECT_TRUE("unsigned long" == type);
  EXPECT_TRUE(type != "unsigned");
  EXPECT_TRUE(type == TText(std::string("unsigned long")));
  EXPECT_LT(type, "v");
  EXPECT_EQ(type.substr(9), "long");
  EXPECT_EQ(type.find(' '), 8u);
  EXPECT_EQ(type.front(), 'u');
  EXPECT_EQ(type.back(), 'g');
  std::string appended = "[";
  appended.append(type).append("]");
  EXPECT_EQ(appended, "[unsigned long]");
  EXPECT_EQ(std::string(type), "unsigned long");
  const char* none = nullptr;
  EXPECT_TRUE(TText(none).empty());
}

TEST(ShortText, ListsCopyTheirItems) {
  TTextList list;
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  list.push_back("A");
  list.push_back("B::C");
  TTextList copy = list;
  list.push_back("D");
  EXPECT_EQ(copy, TTextList({"A", "B::C"}));
  EXPECT_EQ(list.size(), 3u);
  EXPECT_FALSE(copy == list);
  std::vector<std::string> seen;
  for (const TText& item : list) seen.emplace_back(item);
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B::C", "D"}));

  // Growing moves the items, a long text's own header included.
  TModule texts("M");  // keeps the texts, which the list only refers to
  std::vector<std::string> expected = seen;
  for (int i = 0; i < 40; ++i) {
    const std::string item = i % 10 == 0 ? std::string(70'000, 'x') : "T" + std::to_string(i);
    list.push_back(texts.Keep(item));
    expected.push_back(item);
  }
  seen.clear();
  for (const TText& item : list) seen.emplace_back(item);
  EXPECT_EQ(seen, expected);

  // Assignment replaces, a move leaves the source empty.
  copy = list;
  EXPECT_EQ(copy, list);
  const TTextList& same = copy;
  copy = same;
  EXPECT_EQ(copy, list);
  TTextList moved = std::move(copy);
  EXPECT_EQ(moved, list);
  EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from list is empty
  moved = TTextList({"Z"});
  EXPECT_EQ(moved, TTextList({"Z"}));
  moved.clear();
  EXPECT_TRUE(moved.empty());
}

// The module's kept copies stay where they are as more are kept, whatever
// their size.
TEST(ShortText, ModuleKeepsCopiesInPlace) {
  TModule module("M");
  std::vector<std::pair<std::string_view, std::string>> kept;
  for (size_t i = 0; i < 3000; ++i) {
    const std::string text(i % 7 == 0 ? 20'000 + i : i % 50, static_cast<char>('a' + i % 26));
    kept.emplace_back(module.Keep(text), text);
  }
  for (const auto& [view, text] : kept) ASSERT_EQ(view, text);
}
