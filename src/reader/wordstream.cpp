#include "reader/wordstream.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "model/errors.h"
#include "model/text.h"

namespace quorvan {

namespace {

constexpr char kEndOfInput = 26;

enum : unsigned char { kWord = 0, kPunctuation = 1, kSeparator = 2 };

constexpr std::array<unsigned char, 256> MakeClassTable() {
  std::array<unsigned char, 256> table{};
  for (unsigned char c : {'(', ')', ',', ':', ';', '=', '{', '}'}) table[c] = kPunctuation;
  table[' '] = kSeparator;
  table['\t'] = kSeparator;
  return table;
}

constexpr auto kClass = MakeClassTable();

unsigned char ClassOf(char c) noexcept { return kClass[static_cast<unsigned char>(c)]; }

std::string ErrorText(int error) {
  if (error == ENOENT) return "File not found";
  return std::strerror(error);
}

struct FileCloser {
  void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};

std::string ReadWholeFile(const std::string& fileName) {
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) throw EInOutError(ErrorText(errno ? errno : ENOENT));
  auto failed = [&file] { return std::ferror(file.get()) != 0; };

  // One read of the size the file reports, then whatever a growing or special
  // file still yields, so a plain file is never copied or reallocated.
  std::string text;
  struct stat info {};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    text.resize(static_cast<size_t>(info.st_size));
    errno = 0;
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    if (failed()) throw EInOutError(ErrorText(errno ? errno : EIO));
  }
  char block[64 * 1024];
  for (;;) {
    errno = 0;
    const size_t got = std::fread(block, 1, sizeof block, file.get());
    if (failed()) throw EInOutError(ErrorText(errno ? errno : EIO));
    if (got == 0) break;
    text.append(block, got);
  }
  return text;
}

}  // namespace

TWordStream::TWordStream(const std::string& fileName) : TWordStream(TFromText{}, ReadWholeFile(fileName)) {}

TWordStream TWordStream::OverText(std::string text) { return TWordStream(TFromText{}, std::move(text)); }

TWordStream::TWordStream(TFromText, std::string&& text) : text_(std::move(text)) {
  if (text_.capacity() < 32) text_.reserve(32);
  const void* stop = std::memchr(text_.data(), kEndOfInput, text_.size());
  size_ = stop ? static_cast<size_t>(static_cast<const char*>(stop) - text_.data()) : text_.size();
}

void TWordStream::TrimFront() noexcept {
  const char* data = text_.data();
  while (linePos_ < lineEnd_ && IsTrimmed(data[linePos_])) ++linePos_;
}

// line -> chars up to CR LF, CR or LF | chars up to the end of input
void TWordStream::ReadLine() {
  const char* data = text_.data();
  size_t end = filePos_;
  while (end < size_ && data[end] != '\r' && data[end] != '\n') ++end;
  linePos_ = filePos_;
  lineEnd_ = end;
  filePos_ = end;
  if (filePos_ < size_) {
    const bool cr = data[filePos_] == '\r';
    ++filePos_;
    if (cr && filePos_ < size_ && data[filePos_] == '\n') ++filePos_;  // CR LF is one line end
  }
  while (lineEnd_ > linePos_ && IsTrimmed(data[lineEnd_ - 1])) --lineEnd_;
  TrimFront();
}

// word -> punctuation | first byte, then bytes up to punctuation or separator
std::string_view TWordStream::CutWord() {
  TrimFront();
  if (linePos_ == lineEnd_) return {};
  const char* data = text_.data();
  const size_t start = linePos_;
  if (ClassOf(data[start]) == kPunctuation) {
    ++linePos_;
    TrimFront();
    return {data + start, 1};
  }
  size_t i = start + 1;
  while (i < lineEnd_ && ClassOf(data[i]) == kWord) ++i;
  const std::string_view word(data + start, i - start);
  if (i == lineEnd_) {
    linePos_ = lineEnd_;
  } else if (ClassOf(data[i]) == kPunctuation) {
    linePos_ = i;  // the punctuation is the next word
  } else {
    linePos_ = i + 1;
    TrimFront();
  }
  return word;
}

// next word -> skip used-up, blank and comment lines; cut a word
std::string_view TWordStream::NextWord() {
  TrimFront();
  while (linePos_ == lineEnd_) {
    if (AtEnd()) return {};
    ReadLine();
    if (lineEnd_ - linePos_ >= 2 && text_[linePos_] == '/' && text_[linePos_ + 1] == '/')
      linePos_ = lineEnd_;  // a comment line
  }
  return CutWord();
}

std::string_view TWordStream::RestOfLine() {
  TrimFront();
  const std::string_view rest(text_.data() + linePos_, lineEnd_ - linePos_);
  linePos_ = lineEnd_;
  return rest;
}

}  // namespace quorvan
