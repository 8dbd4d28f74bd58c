#pragma once

// TWordStream cuts an IDL file into words for the parser. It knows no
// keywords and no literals: only the eight punctuation characters, the
// separators and the comment-line rule below.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvan {

class TWordStream {
 public:
  // Reads the whole file at once. Throws EInOutError: "File not found" for a
  // missing file, otherwise the system's reason.
  explicit TWordStream(const std::string& fileName);
  // A stream over text already in memory, read as a file of these bytes.
  static TWordStream OverText(std::string text);

  TWordStream(const TWordStream&) = delete;
  TWordStream& operator=(const TWordStream&) = delete;

  // The next word, reading further lines as needed; empty only when the
  // input is exhausted.
  //
  // Lines: a line ends at CR LF, at a lone CR (13) and at a lone LF (10).
  // Byte 26 ends the input.
  // Lines have no length limit; words never span lines.
  // Character classes within a line:
  //   punctuation   ( ) , : ; = { }   each one a word by itself
  //   separators    blank (32), tab (9)   end a word, belong to none
  //   trimmed       every byte 0..32   dropped at both ends of a line and
  //                                    of every remainder of a line
  //   word bytes    33..255 but punctuation; inside a word also 0..31 but tab
  // Comment line: its first two characters after trimming are "//". A "//"
  // later in a line, and "/*", "*/", are ordinary words.
  //
  // The returned view points into the stream's text (see TakeText).
  std::string_view NextWord();

  // The unread rest of the current line, trimmed, inner blanks kept; the line
  // is then used up. Never reads another line: empty when the line is used up.
  std::string_view RestOfLine();

  // True exactly when the current line is used up and no characters are left.
  bool AtEnd() const noexcept { return linePos_ == lineEnd_ && filePos_ >= size_; }

  // Hands over the text that every word so far points into. The buffer's
  // heap block moves with it, so those views stay valid in the new owner.
  std::string TakeText() noexcept { return std::move(text_); }
  const char* TextData() const noexcept { return text_.data(); }

 private:
  struct TFromText {};
  TWordStream(TFromText, std::string&& text);

  // Takes the first word off the current line without reading another.
  std::string_view CutWord();
  void ReadLine();
  void TrimFront() noexcept;

  std::string text_;  // always on the heap, so that moving it keeps its address
  size_t size_ = 0;      // end of the input: file end or the first byte 26
  size_t filePos_ = 0;   // start of the next unread line
  size_t linePos_ = 0;   // unread part of the current line: [linePos_, lineEnd_),
  size_t lineEnd_ = 0;   // its end trimmed once when the line is read
};

}  // namespace quorvan
