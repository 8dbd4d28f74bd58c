#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/intf.h"
#include "model/text.h"

using namespace quorvan;

TEST(Text, SameNameFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(SameName("IFoo", "ifoo"));
  EXPECT_FALSE(SameName("IFoo", "IFoo "));
  EXPECT_FALSE(SameName("\xC4", "\xE4"));  // A/a umlaut differ here...
  EXPECT_TRUE(AnsiSameText("\xC4x", "\xE4X"));  // ...but not in the ANSI folding
  EXPECT_FALSE(AnsiSameText("\xD7", "\xF7"));  // multiplication vs division sign
  // Bytes 32 apart that are no letters stay apart: @ `, [ {, ^ ~, _ DEL, 0 DLE.
  for (const auto& [a, b] : {std::pair{"x@", "x`"}, {"x[", "x{"}, {"x^", "x~"}, {"x_", "x\x7F"}, {"x0", "x\x10"}}) {
    SCOPED_TRACE(std::string(a) + " / " + b);
    EXPECT_FALSE(SameName(a, b));
    EXPECT_FALSE(SameName(b, a));
  }
  EXPECT_TRUE(SameName("az_AZ09", "AZ_az09"));
  EXPECT_EQ(Trim("\t\x01 a b \r\n"), "a b");
}

// The hash folds many bytes at once: every byte at every place of a word,
// and past it, must hash as SameName compares it, and only letters fold.
TEST(Text, NameHashFoldsAsSameNameCompares) {
  const TNameHash hash;
  // Short names, a word, a word and a tail, two words and a tail.
  for (size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 17}) {
    const std::string base = std::string("IThing_Value2Xyz9").substr(0, length);
    for (size_t at = 0; at < base.size(); ++at) {
      for (int c = 1; c < 256; ++c) {
        std::string name = base, other = base;
        name[at] = static_cast<char>(c);
        other[at] = static_cast<char>(c ^ 0x20);
        SCOPED_TRACE("byte " + std::to_string(c) + " at " + std::to_string(at) + " of " + base);
        if (SameName(name, other))
          EXPECT_EQ(hash(name), hash(other));
        else
          EXPECT_NE(hash(name), hash(other));
      }
    }
  }
  EXPECT_NE(hash("ab"), hash(std::string("ab\0", 3)));  // the length counts
}

TEST(Module, FindOrAddInterfaceKeepsFirstSpelling) {
  TModule module("Bank");
  TInterface& first = module.FindOrAddInterface("IFoo");
  first.Parent = "IBase";
  first.GUID = "0A1B";
  TInterface& again = module.FindOrAddInterface("ifoo");
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(again.Name, "IFoo");
  EXPECT_EQ(again.Parent, "IBase");
  EXPECT_EQ(module.InterfaceCount(), 1);
  EXPECT_EQ(module.FindOrAddInterface("IBar").Parent, "IUnknown");
  EXPECT_EQ(module.InterfaceCount(), 2);
}

TEST(Interface, SetRuleAndProperties) {
  TInterface intf("IAccount");
  EXPECT_EQ(intf.FindOrAddMethod("SET_x", "long").ReturnType, "void");
  EXPECT_EQ(intf.FindOrAddMethod("Settle", "long").ReturnType, "long");
  TMethod& setter = intf.FindOrAddMethod("set_y", "long");
  EXPECT_EQ(setter.ReturnType, "void");
  ASSERT_EQ(intf.PropertyCount(), 2);  // x from SET_x, y from set_y
  EXPECT_EQ(intf.Property(1).Name, "y");
  EXPECT_EQ(intf.Property(1).PropType, "long");
  EXPECT_EQ(intf.Property(1).Setter, "set_y");
  EXPECT_EQ(intf.Property(1).Getter, "");
}

TEST(Interface, PropertyTypeFollowsTheLastAccessor) {
  TInterface a("I");
  a.FindOrAddMethod("get_Count", "long");
  a.FindOrAddMethod("set_Count", "void");
  ASSERT_EQ(a.PropertyCount(), 1);
  EXPECT_EQ(a.Property(0).PropType, "void");
  EXPECT_EQ(a.Property(0).Getter, "get_Count");
  EXPECT_EQ(a.Property(0).Setter, "set_Count");

  TInterface b("I");
  b.FindOrAddMethod("set_Count", "void");
  b.FindOrAddMethod("get_Count", "long");
  EXPECT_EQ(b.Property(0).PropType, "long");

  TInterface c("I");
  c.FindOrAddMethod("get_", "long");
  ASSERT_EQ(c.PropertyCount(), 1);
  EXPECT_EQ(c.Property(0).Name, "");
}

TEST(Interface, ExistingMethodOnlyChangesItsReturnType) {
  TInterface intf("I");
  TMethod& m = intf.FindOrAddMethod("Set_X", "void");
  m.AddParameter("a", "long", "in");
  TMethod& again = intf.FindOrAddMethod("set_x", "long");
  EXPECT_EQ(again.ReturnType, "long");  // no Set_ rule for an existing method
  EXPECT_EQ(again.Name, "Set_X");
  again.AddParameter("b", "long", "in");
  ASSERT_EQ(again.ParameterCount(), 2);
  EXPECT_EQ(again.Parameter(0).Name, "a");
  EXPECT_EQ(again.Parameter(1).Name, "b");
  ASSERT_EQ(intf.PropertyCount(), 1);
  EXPECT_EQ(intf.Property(0).PropType, "void");  // the property was not touched again
}

TEST(Interface, ManyMethodsStayFindableThroughTheIndex) {
  TModule module("M");
  TInterface& intf = module.FindOrAddInterface("I");
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("Op" + std::to_string(i));
  for (const auto& n : names) intf.FindOrAddMethod(n, "long");
  intf.FindOrAddMethod("OP500", "short");
  intf.FindOrAddMethod("op5", "short");
  EXPECT_EQ(intf.MethodCount(), 1000);
  EXPECT_EQ(intf.Method(500).ReturnType, "short");
  EXPECT_EQ(intf.Method(5).ReturnType, "short");
  EXPECT_EQ(intf.Method(6).ReturnType, "long");
}

TEST(TypeDef, MembersFieldsAndRepeats) {
  TModule module("M");
  TTypeDef& e = module.AddTypeDef("enum", "TColor");
  e.AddMember("Red", "1");
  ASSERT_EQ(e.MemberCount(), 1);
  EXPECT_EQ(e.Member(0).Name, "Red");
  EXPECT_EQ(e.Member(0).DataType, "");
  EXPECT_EQ(e.Member(0).Value, "1");
  module.AddTypeDef("enum", "TColor");
  EXPECT_EQ(module.TypeDefCount(), 2);
  TConst& c = module.AddConst();
  EXPECT_EQ(c.Name, "");
  EXPECT_EQ(module.ConstCount(), 1);
}

TEST(MacroLines, SetReplaceDeleteAndLookUp) {
  TMacroLines macros;
  macros.SetValue("Prefix", "Abc");
  macros.SetValue("Other", "1");
  macros.SetValue("PREFIX", "Xyz");
  ASSERT_EQ(macros.Count(), 2);
  EXPECT_EQ(macros.Line(0), "PREFIX=Xyz");
  EXPECT_EQ(macros.Value("prefix"), "Xyz");
  macros.SetValue("prefix", "");
  ASSERT_EQ(macros.Count(), 1);
  EXPECT_EQ(macros.Line(0), "Other=1");
  EXPECT_EQ(macros.Value("missing"), "");
  macros.SetValue("missing", "");  // deleting a missing name does nothing
  EXPECT_EQ(macros.Count(), 1);
  macros.SetValue("Url", "a=b");
  EXPECT_EQ(macros.Value("URL"), "a=b");  // only the first "=" separates
  // Names fold as the ANSI code page does: A and a with umlaut are one name.
  macros.SetValue("\xC4nd", "1");
  macros.SetValue("\xE4nd", "2");
  EXPECT_EQ(macros.Count(), 3);
  EXPECT_EQ(macros.Line(2), "\xE4nd=2");
  EXPECT_EQ(macros.Value("\xC4ND"), "2");
}

// The rules of the macro lines as a plain scan, to compare the indexed list with.
class TScannedMacroLines {
 public:
  void SetValue(const std::string& name, const std::string& value) {
    const int found = Find(name);
    if (value.empty()) {
      if (found >= 0) lines.erase(lines.begin() + found);
    } else if (found >= 0) {
      lines[found] = name + "=" + value;
    } else {
      lines.push_back(name + "=" + value);
    }
  }
  std::string Value(const std::string& name) const {
    const int found = Find(name);
    return found < 0 ? std::string() : lines[found].substr(lines[found].find('=') + 1);
  }
  std::vector<std::string> lines;

 private:
  int Find(const std::string& name) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (AnsiSameText(std::string_view(lines[i]).substr(0, lines[i].find('=')), name)) return static_cast<int>(i);
    return -1;
  }
};

TEST(MacroLines, IndexedListFollowsTheScanningRules) {
  // Names in several spellings of one folded name, names holding "=" (whose
  // lines are found under the part before it), deletions in the middle and
  // reads by position between the changes, with gaps left open or closed.
  const std::vector<std::string> names = {"A", "a", "B", "\xC4", "\xE4", "A=1", "a=2", "B=", "Long", "LONG", "x"};
  const std::vector<std::string> values = {"", "", "1", "v=w", "2", ""};
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    TMacroLines macros;
    TScannedMacroLines scanned;
    for (int step = 0; step < 60; ++step) {
      const std::string& name = names[random() % names.size()];
      const std::string& value = values[random() % values.size()];
      macros.SetValue(name, value);
      scanned.SetValue(name, value);
      for (const std::string& probe : names) ASSERT_EQ(macros.Value(probe), scanned.Value(probe)) << probe;
      if (random() % 8 == 0) macros.CloseGaps();  // as a reader does when it finishes
      if (random() % 4 == 0) {
        ASSERT_EQ(macros.Count(), static_cast<int>(scanned.lines.size()));
        for (int i = 0; i < macros.Count(); ++i) ASSERT_EQ(macros.Line(i), scanned.lines[i]);
      }
    }
    ASSERT_EQ(macros.Count(), static_cast<int>(scanned.lines.size()));
    for (int i = 0; i < macros.Count(); ++i) ASSERT_EQ(macros.Line(i), scanned.lines[i]);
  }
}

TEST(Interface, ReleasingSpareRoomKeepsItemsAndLookups) {
  for (int count : {3, 40, 3000}) {  // scanned, indexed, and a list too long to copy
    SCOPED_TRACE(count);
    TInterface intf("I");
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("get_P" + std::to_string(i));
    for (const auto& n : names) intf.FindOrAddMethod(n, "long").AddParameter("a", "long", "in");
    intf.ReleaseSpareRoom();
    ASSERT_EQ(intf.MethodCount(), count);
    ASSERT_EQ(intf.PropertyCount(), count);
    EXPECT_EQ(intf.Method(count - 1).Name, names.back());
    EXPECT_EQ(intf.Method(count - 1).Parameter(0).Name, "a");
    EXPECT_EQ(intf.Property(count - 1).Getter, names.back());
    // Found again after the move, and the list still grows.
    EXPECT_EQ(&intf.FindOrAddMethod("GET_P0", "short"), &intf.Method(0));
    EXPECT_EQ(intf.Method(0).ReturnType, "short");
    intf.FindOrAddMethod("set_P0", "long");
    EXPECT_EQ(intf.MethodCount(), count + 1);
    EXPECT_EQ(intf.PropertyCount(), count);
    EXPECT_EQ(intf.Property(0).Setter, "set_P0");
  }
}

TEST(Method, ReservedParametersKeepOrder) {
  TMethod method("f", "long");
  method.AddParameter("a", "long", "in");
  method.ReserveParameters(3);
  method.AddParameter("b", "short", "out");
  method.AddParameter("c", "string", "inout");
  method.ReserveParameters(0);  // less than held: nothing changes
  ASSERT_EQ(method.ParameterCount(), 3);
  EXPECT_EQ(method.Parameter(0).Name, "a");
  EXPECT_EQ(method.Parameter(1).ParamType, "short");
  EXPECT_EQ(method.Parameter(2).Direction, "inout");
}

// Methods are copied and moved whole with their parameters (a copied
// interface, a method list that grows); a copy shares nothing.
TEST(Method, ParametersCopyAssignAndMoveWhole) {
  TModule texts("M");  // keeps the names, which the model only refers to
  TMethod method("f", "long");
  for (int i = 0; i < 9; ++i) method.AddParameter(texts.Keep("p" + std::to_string(i)), "long", i % 2 ? "out" : "in");
  auto names = [](const TMethod& m) {
    std::vector<std::string> out;
    for (int i = 0; i < m.ParameterCount(); ++i) out.emplace_back(m.Parameter(i).Name);
    return out;
  };
  const std::vector<std::string> nine = names(method);
  ASSERT_EQ(nine.size(), 9u);
  EXPECT_EQ(nine.back(), "p8");
  EXPECT_EQ(method.Parameter(7).Direction, "out");

  TMethod copy = method;
  copy.AddParameter("extra", "short", "in");
  copy.Parameter(0).Details.Edit().Bounds = "[2]";
  EXPECT_EQ(names(method), nine);
  EXPECT_TRUE(method.Parameter(0).Details->Bounds.empty());

  TMethod other("g", "void");
  other.AddParameter("x", "long", "in");
  other = method;  // assignment replaces the list
  EXPECT_EQ(names(other), nine);
  const TMethod& same = other;
  other = same;
  EXPECT_EQ(names(other), nine);

  TMethod moved = std::move(copy);
  EXPECT_EQ(moved.ParameterCount(), 10);
  EXPECT_EQ(moved.Parameter(0).Details->Bounds, "[2]");
  TMethod empty("h", "void");
  moved = empty;
  EXPECT_EQ(moved.ParameterCount(), 0);
}

TEST(Method, RedeclaredOperationsGrowTheirParametersGeometrically) {
  // The reader reserves the old count plus the new parameters on every
  // declaration of an operation; exact room each time would copy the whole
  // list again and again.
  TMethod method("f", "long");
  int reallocations = 0;
  const TParameter* data = nullptr;
  for (int i = 0; i < 10000; ++i) {
    method.ReserveParameters(method.ParameterCount() + 1);
    method.AddParameter("a", "long", "in");
    if (&method.Parameter(0) != data) {
      ++reallocations;
      data = &method.Parameter(0);
    }
  }
  EXPECT_EQ(method.ParameterCount(), 10000);
  EXPECT_LT(reallocations, 40);
}

// The full reader's rarely used fields live out of line: a method or
// parameter without them reads the defaults, and copies carry them whole.
TEST(Method, DetailsReadAsDefaultsAndCopyWhole) {
  TInterface intf("IFoo");
  TMethod& plain = intf.FindOrAddMethod("Ping", "void");
  EXPECT_FALSE(plain.Details);
  EXPECT_FALSE(plain.Details->Oneway);
  EXPECT_TRUE(plain.Details->Raises.empty());
  EXPECT_TRUE(plain.Details->Attributes.empty());

  TMethod& rich = intf.FindOrAddMethod("Send", "void");
  TMethodDetails& details = rich.Details.Edit();
  details.Oneway = true;
  details.Raises.push_back("EFull");
  details.Attributes = "id(3)";
  TParameter& p = rich.AddParameter("Data", "octet", "in");
  p.Details.Edit().Bounds = "[4]";

  TMethod copy = rich;
  rich.Details.Edit().Raises.push_back("ELater");
  rich.Parameter(0).Details.Edit().Bounds = "[5]";
  EXPECT_TRUE(copy.Details->Oneway);
  EXPECT_EQ(copy.Details->Raises, TTextList({"EFull"}));
  EXPECT_EQ(copy.Details->Attributes, "id(3)");
  EXPECT_EQ(copy.Parameter(0).Details->Bounds, "[4]");
  // Looked up again: adding "Send" may have moved the methods.
  EXPECT_FALSE(intf.FindMethod("Ping")->Details);  // editing one method's details gave the other none
}
