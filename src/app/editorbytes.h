#pragma once

// The editors hold 8-bit text: one character per byte, each byte shown as the
// character of the same code (00-FF). Their lines end with CR LF, which is what
// Search and Next count and what Save writes; these helpers turn a file's bytes
// and a generated text into that form.

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvan::app {

// A file's bytes as editor bytes: CR LF, a lone CR and a lone LF all end
// lines, and each becomes CR LF; every other byte stays.
std::string FileEditorBytes(std::string_view bytes);

// Whether FileEditorBytes would leave the bytes as they are: each CR is
// followed by a LF and each LF follows a CR.
bool IsEditorForm(std::string_view bytes);

// A generated text as editor bytes: cut into lines at every CR (FillMemo), so
// each CR becomes CR LF; a line feed stays in its line as itself. Works on any
// piece of a text; the line end after the last line is the caller's to add.
std::string GeneratedEditorBytes(std::string_view text);

// FileEditorBytes and GeneratedEditorBytes written to out, which has room for
// twice the bytes given (each byte becomes at most two); they return the
// length written. A fill converts a large text a piece at a time into one
// buffer this way, without a new string per piece.
std::size_t WriteFileEditorBytes(std::string_view bytes, char* out);
std::size_t WriteGeneratedEditorBytes(std::string_view text, char* out);

// How many bytes converting a text to editor bytes adds at most: one per CR
// or LF.
std::size_t CountLineEndBytes(std::string_view bytes);

// Where a piece of about `size` bytes that starts at `start` ends: never
// between a CR and the LF after it, so that pieces of a file's bytes convert
// one by one as the whole would.
std::size_t PieceEnd(std::string_view bytes, std::size_t start, std::size_t size);

// A message from the core or from Qt as a QString: UTF-8 when it is valid
// UTF-8 (paths), else one character per byte.
QString MessageText(std::string_view bytes);

}  // namespace quorvan::app
