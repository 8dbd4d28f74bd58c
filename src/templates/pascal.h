#pragma once

// What Pascal makes of IDL texts: identifiers that Delphi and Free Pascal
// both accept, the Pascal type of an IDL type text, and a constant's value as
// a Pascal literal. Pure functions over text, shared by the built-ins.

#include <string>
#include <string_view>
#include <vector>

namespace quorvan::pascal {

// Where a name stands; each place has its own clashes to avoid.
enum class TNameRole {
  Plain,      // types, constants, enum members, record fields
  Member,     // operations and properties: they must not hide TObject's members
  Parameter,  // parameters: Result and Self are taken inside a method
  ExceptionField,  // fields of an exception class: they must not hide Exception's members
};

// A reserved word of Delphi or of Free Pascal in any mode (folded a-z).
bool IsReservedWord(std::string_view word);
// A public member of TObject or TInterfacedObject that a class member of the
// same name would hide.
bool IsObjectMember(std::string_view word);
// A public member of SysUtils' Exception (Delphi's or Free Pascal's) beyond
// those of TObject.
bool IsExceptionMember(std::string_view word);

// The Pascal identifier for an IDL name:
// - a reserved word gets "&" in front (both compilers read &type as type);
// - Default (the intrinsic generated code calls), a member that would hide
//   a TObject member (or an Exception member, for an exception's field),
//   and a parameter named Result or Self, like a TObject member, or like a
//   member of its interface (memberName: Free Pascal's objfpc mode refuses
//   that), get "_" appended;
// - a scoped name keeps its last part; a leading "_" is dropped where it
//   escapes a keyword of IDL (_interface), kept elsewhere (COM's _VARIANT_BOOL).
std::string Identifier(std::string_view idlName, TNameRole role = TNameRole::Plain,
                       bool memberName = false);
// Identifier, appended to out: the built-ins write names straight into the
// text they make.
void AppendIdentifier(std::string& out, std::string_view idlName, TNameRole role = TNameRole::Plain,
                      bool memberName = false);

// The Pascal type of an IDL type text: the basic and multi-word types,
// bounded strings, sequences (a named dynamic array type, see SequenceName),
// fixed arrays, scoped names, the COM types; any other name as an identifier.
// "void" gives the empty text.
std::string TypeName(std::string_view idlType);

// Whether the IDL type text is one of the types TypeName knows by name (the
// basic, multi-word and COM types), as opposed to a name the module declares.
bool IsBasicType(std::string_view idlType);

// The element type text of "sequence<T>" or "sequence<T, N>"; empty when the
// text is no sequence.
std::string_view SequenceElement(std::string_view idlType);
// The name of the array type that stands for a sequence of the given Pascal
// element type: TSeq_Integer, TSeq_TSeq_WideString.
std::string SequenceName(std::string_view pascalElement);

// A constant's value text as a Pascal constant expression: "it's" gives
// 'it''s', "line\n" gives 'line'#10, L'b' gives 'b', 0x1F gives 31, 010 gives
// 8, 1 + 2 gives 3, TRUE gives True; a name (an enum member, another
// constant) becomes an identifier, and an expression over names keeps its
// shape with Pascal's operators. The text may be the value as written or as
// a reader evaluated it.
// With bareWordIsText (a string constant whose value is one word that names
// nothing), the word is quoted as text.
std::string Literal(std::string_view value, bool bareWordIsText = false);

// A case label as an Integer constant expression: Literal with every name
// (an enum member) inside Ord(): VT_I1 | VT_BYREF gives
// Ord(VT_I1) or Ord(VT_BYREF).
std::string OrdinalLiteral(std::string_view value);

}  // namespace quorvan::pascal
