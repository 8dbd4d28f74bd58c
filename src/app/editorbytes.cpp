/*
 * Brings a file's bytes and generated text into CR LF form and finds where a long text may be cut.
 * The two Write functions do the conversion into the caller's buffer; the functions that return a
 * string give them room for the worst case, two bytes for each one, and then cut the string to the
 * length written.
 */
#include "editorbytes.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace quorvan::app {

std::size_t WriteFileEditorBytes(std::string_view bytes, char* out) {
  char* at = out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a pair, so "a\r\nb" stays four bytes, while "a\n\rb" holds two line ends
      // and becomes six.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      *at++ = '\r';
      *at++ = '\n';
    } else {
      *at++ = c;
    }
  }
  return static_cast<std::size_t>(at - out);
}

std::string FileEditorBytes(std::string_view bytes) {
  std::string out(2 * bytes.size(), '\0');
  out.resize(WriteFileEditorBytes(bytes, out.data()));
  return out;
}

bool IsEditorForm(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  return true;
}

std::size_t WriteGeneratedEditorBytes(std::string_view text, char* out) {
  // A line at a time, found by memchr: a generated unit has millions of lines.
  char* at = out;
  const char* from = text.data();
  const char* const end = from + text.size();
  while (from != end) {
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
    const char* const lineEnd = cr ? cr + 1 : end;
    std::memcpy(at, from, static_cast<std::size_t>(lineEnd - from));
    at += lineEnd - from;
    // Only a CR gets a LF here: "a\rb" becomes "a\r\nb", but "a\r\nb" becomes "a\r\n\nb".
    if (cr) *at++ = '\n';
    from = lineEnd;
  }
  return static_cast<std::size_t>(at - out);
}

std::string GeneratedEditorBytes(std::string_view text) {
  std::string out(2 * text.size(), '\0');
  out.resize(WriteGeneratedEditorBytes(text, out.data()));
  return out;
}

std::size_t CountLineEndBytes(std::string_view bytes) {
  // Written without a branch, so that the compiler counts many bytes at once.
  std::size_t count = 0;
  for (const char c : bytes) count += static_cast<std::size_t>((c == '\r') | (c == '\n'));
  return count;
}

std::size_t PieceEnd(std::string_view bytes, std::size_t start, std::size_t size) {
  // A size of 0 counts as 1, so a caller's loop moves on as long as start is before the end. For
  // "a\r\nb" from 0 with size 2 the end moves from 2 to 3.
  std::size_t end = std::min(bytes.size(), start + std::max<std::size_t>(size, 1));
  if (end < bytes.size() && bytes[end - 1] == '\r' && bytes[end] == '\n') ++end;
  return end;
}

QString MessageText(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // One invalid sequence turns the whole message to Latin-1, not just the bytes at fault.
  if (utf8.hasError()) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return text;
}

}  // namespace quorvan::app
