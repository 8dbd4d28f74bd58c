// Pascal names, types and literals made from IDL texts.

#include "templates/pascal.h"

#include <gtest/gtest.h>

namespace quorvan::pascal {
namespace {

// Two repairs are told apart: a reserved word gets a leading "&", while a name that clashes with
// something already in scope gets a trailing "_". Matching ignores case, but the spelling is kept,
// so "Label" becomes "&Label". Scope, outer blanks and IDL's escaping underscore go before the
// check: "::A::B::end" is checked as "end" and "_interface" as "interface". A lone "_" and an
// empty name come back unchanged.
TEST(PascalIdentifier, EscapesReservedWordsAndRenamesClashes) {
  struct Case {
    // The views point at string literals, which live as long as the program, so the table owns no
    // text.
    std::string_view idl;
    // The role chooses which clashes count: "Free" is renamed as a parameter or member but stays
    // when plain, and "Message" is renamed only as an exception field.
    TNameRole role;
    // True when the interface has a member of the same name; a parameter "Count" then becomes
    // "Count_", though nothing else about the name asks for it.
    bool memberName;
    std::string_view pascal;
  } cases[] = {
      {"Balance", TNameRole::Plain, false, "Balance"},
      {"type", TNameRole::Plain, false, "&type"},
      {"Label", TNameRole::Plain, false, "&Label"},
      {"object", TNameRole::Member, false, "&object"},
      {"out", TNameRole::Parameter, false, "&out"},
      {"operator", TNameRole::Plain, false, "&operator"},  // Free Pascal's
      {"Result", TNameRole::Parameter, false, "Result_"},
      {"self", TNameRole::Parameter, false, "self_"},
      {"Result", TNameRole::Plain, false, "Result"},
      {"Count", TNameRole::Parameter, true, "Count_"},   // a property of the interface
      {"Count", TNameRole::Parameter, false, "Count"},
      {"Free", TNameRole::Parameter, false, "Free_"},
      {"classname", TNameRole::Parameter, false, "classname_"},
      {"Destroy", TNameRole::Member, false, "Destroy_"},
      {"ToString", TNameRole::Member, false, "ToString_"},
      {"free", TNameRole::Member, false, "free_"},
      {"Free", TNameRole::Plain, false, "Free"},
      {"Message", TNameRole::ExceptionField, false, "Message_"},
      {"helpcontext", TNameRole::ExceptionField, false, "helpcontext_"},
      {"Destroy", TNameRole::ExceptionField, false, "Destroy_"},
      {"end", TNameRole::ExceptionField, false, "&end"},
      {"Message", TNameRole::Member, false, "Message"},
      {"private", TNameRole::Plain, false, "&private"},
      {"Default", TNameRole::Plain, false, "Default_"},
      // Each list's shortest and longest words, in either case.
      {"AS", TNameRole::Plain, false, "&AS"},
      {"RESOURCESTRING", TNameRole::Plain, false, "&RESOURCESTRING"},
      {"resourcestrings", TNameRole::Plain, false, "resourcestrings"},
      {"qualifiedclassname", TNameRole::Member, false, "qualifiedclassname_"},
      {"_addref", TNameRole::Member, false, "_addref_"},
      {"_interface", TNameRole::Plain, false, "&interface"},
      {"_TRUNCATABLE", TNameRole::Plain, false, "TRUNCATABLE"},
      {"default", TNameRole::Parameter, false, "default_"},
      {"Bank::TAmount", TNameRole::Plain, false, "TAmount"},
      {"::A::B::end", TNameRole::Plain, false, "&end"},
      {"_interface", TNameRole::Plain, false, "&interface"},  // IDL's escape
      {"_VARIANT_BOOL", TNameRole::Plain, false, "_VARIANT_BOOL"},  // COM's, beside VARIANT_BOOL
      {"_default", TNameRole::Plain, false, "default_"},
      {"_", TNameRole::Plain, false, "_"},
      {" begin ", TNameRole::Plain, false, "&begin"},
      {"", TNameRole::Plain, false, ""},
  };
  for (const Case& c : cases) {
    // The trace puts the IDL text into a failure message, which would otherwise show only the two
    // Pascal results and not the row.
    SCOPED_TRACE(std::string(c.idl));
    EXPECT_EQ(Identifier(c.idl, c.role, c.memberName), c.pascal);
  }
}

// Runs of blanks inside a type count as one, so "unsigned   long  long" is still UInt64. A
// sequence is named after its element's Pascal type, working from the inside out, and its bound is
// dropped: wstring gives WideString, then TSeq_WideString, then TSeq_TSeq_WideString. An element
// that is a reserved word takes no "&" there, because it is only part of a longer name. Array
// sizes become upper bounds one lower, so long[10] runs 0..9, and a named size N is written as "N
// - 1".
TEST(PascalTypeName, CoversEveryIdlType) {
  struct Case {
    std::string_view idl, pascal;
  } cases[] = {
      {"void", ""},
      {"long", "Integer"},
      {"LONG", "Integer"},
      {"short", "SmallInt"},
      {"long long", "Int64"},
      {"unsigned short", "Word"},
      {"unsigned long", "Cardinal"},
      {"unsigned   long  long", "UInt64"},
      {"long double", "Extended"},
      {"octet", "Byte"},
      {"boolean", "WordBool"},
      {"char", "AnsiChar"},
      {"wchar", "WideChar"},
      {"string", "AnsiString"},
      {"wstring", "WideString"},
      {"string<10>", "AnsiString"},
      {"wstring < 5 >", "WideString"},
      {"any", "OleVariant"},
      {"Object", "IInterface"},
      {"int64", "Int64"},
      {"sequence<long>", "TSeq_Integer"},
      {"sequence<unsigned long, 10>", "TSeq_Cardinal"},
      {"sequence<sequence<wstring> >", "TSeq_TSeq_WideString"},
      {"sequence<Bank::TPoint>", "TSeq_TPoint"},
      {"sequence<type>", "TSeq_type"},
      {"long[10]", "array[0..9] of Integer"},
      {"TPoint[2][3]", "array[0..1, 0..2] of TPoint"},
      {"octet[N]", "array[0..N - 1] of Byte"},
      {"Bank::TAmount", "TAmount"},
      {"::Bank::Inner::T", "T"},
      {"label", "&label"},
      {"BSTR", "WideString"},
      {"VARIANT", "OleVariant"},
      {"HRESULT", "HResult"},
      {"VARIANT_BOOL", "WordBool"},
      {"IUnknown", "IInterface"},
      {"DWORD", "Cardinal"},
      {"Date", "Date"},  // COM's names are exact: a user's Date stays
      {"DATE", "TDateTime"},
      {"char*", "PAnsiChar"},
      {"wchar_t *", "PWideChar"},
      {"IUnknown**", "Pointer"},
      {"LPOLESTR", "PWideChar"},
      {"signed short", "SmallInt"},  // C's spellings in COM's headers
      {"unsigned __int3264", "NativeUInt"},
      {"signed   __int3264", "NativeInt"},
      {"signed __int64", "Int64"},
      {"SAFEARRAY(VARIANT)", "PVarArray"},  // MIDL's: a pointer to the descriptor
      {"SAFEARRAY(BSTR)*", "Pointer"},
      {"HWND", "Pointer"},  // wtypes.idl's, for files that name it unread
      {"DISPID", "Integer"},
      {"CORBA::Environment", "QuorvanRuntime.Environment"},  // the ORB's pseudo-objects
      {"::CORBA::Policy", "QuorvanRuntime.Policy"},
      {"CORBA::PolicyType", "Cardinal"},
      {"Policy", "Policy"},  // only so scoped: a user's Policy stays
      {"MyStruct", "MyStruct"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.idl));
    EXPECT_EQ(TypeName(c.idl), c.pascal);
  }
  // Basic types include COM's names as well as IDL's own; a user's type is not one.
  EXPECT_TRUE(IsBasicType("unsigned long"));
  EXPECT_TRUE(IsBasicType("BSTR"));
  EXPECT_FALSE(IsBasicType("TAmount"));
  // The result is the element's IDL text, not its Pascal name, with the bound cut off. A name that
  // merely starts with "sequence" has no element and gives an empty text.
  EXPECT_EQ(SequenceElement("sequence<long,4>"), "long");
  EXPECT_EQ(SequenceElement("sequenceX"), "");
}

// An integer expression made of numbers alone is worked out: (1 << 4) | 0x3 is 16 or 3, so 19.
// Once a name takes part, or the divisor is zero, the expression is kept and its operators are
// translated, though its numbers still turn decimal, as 0xFF does to 255. Division becomes "div"
// there, but stays "/" where a floating-point number takes part. Floating-point texts are not
// evaluated, only given a digit on both sides of the point.
TEST(PascalLiteral, WritesConstantValues) {
  struct Case {
    std::string_view value, pascal;
  } cases[] = {
      {"\"it's\"", "'it''s'"},
      {"\"two words\"", "'two words'"},
      {"\"line\\n\"", "'line'#10"},
      {"\"\\tx\\x41\\101\\u20AC\"", "#9'xAA'#8364"},
      {"\"\"", "''"},
      {"\"a\" \"b\"", "'ab'"},
      {"L\"wide\"", "'wide'"},
      {"L'b'", "'b'"},
      {"'\\''", "''''"},
      {"'\\0'", "#0"},
      {"\"\xE9t\xE9\"", "#233't'#233"},
      {"0x1F", "31"},
      {"0X1f", "31"},
      {"010", "8"},
      {"0", "0"},
      {"-5", "-5"},
      {"1 + 2", "3"},
      {"(1 << 4) | 0x3", "19"},
      {"10 / 3", "3"},
      {"-7 % 3", "-1"},
      {"~0", "-1"},
      {"0xFFFFFFFFFFFFFFFF", "18446744073709551615"},
      {"1 / 0", "1 div 0"},
      {"1.5", "1.5"},
      {"1.", "1.0"},
      {".5e3", "0.5e3"},
      {"2.5d", "2.5"},
      {"1.0 / 4", "1.0 / 4"},
      {"TRUE", "True"},
      {"false", "False"},
      {"shDark", "shDark"},
      {"Bank::Max", "Max"},
      {"end", "&end"},
      {"Max + 1", "Max + 1"},
      {"Max * (2 + Min)", "Max * (2 + Min)"},
      {"A << 2 | B", "A shl 2 or B"},
      {"-Max", "-Max"},
      {"~Mask & 0xFF", "not Mask and 255"},
      {"Max / 2", "Max div 2"},
      {"\"unclosed", "'unclosed'"},
      // C's casts, as COM's headers write them
      {"((ULONG)-1)", "(Cardinal(-1))"},
      {"(OLECHAR*) -1", "Pointer(-1)"},
      {"(void *)-1", "Pointer(-1)"},
      {"((DWORD)(~(A)))", "(Cardinal(not (A)))"},
      {"(KEYFRAME)(-1)", "KEYFRAME(-1)"},
      {"(A & (DWORD)~B)", "(A and Cardinal(not B))"},
      {"(A) - 1", "(A) - 1"},  // a name in parentheses before an operator: no cast
      {"(A)", "(A)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    EXPECT_EQ(Literal(c.value), c.pascal);
  }
}

// Labels of a variant part selected by an Integer: enum members inside Ord.
TEST(PascalLiteral, WritesOrdinalLabels) {
  // Each name is wrapped on its own, so both sides of an "or" are ordinals before they are
  // combined. Numbers are ordinals already and stay bare, and a cast goes around the Ord, not
  // inside it.
  struct Case {
    std::string_view label, pascal;
  } cases[] = {
      {"VT_I4", "Ord(VT_I4)"},
      {"VT_I1 | VT_BYREF", "Ord(VT_I1) or Ord(VT_BYREF)"},
      {"0x10", "16"},
      {"'a'", "Ord('a')"},
      {"TRUE", "Ord(True)"},
      {"(DWORD)KIND", "Cardinal(Ord(KIND))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    EXPECT_EQ(OrdinalLiteral(c.label), c.pascal);
  }
}

}  // namespace
}  // namespace quorvan::pascal
