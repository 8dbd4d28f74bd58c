#include "editorbytes.h"

#include <QStringDecoder>
#include <algorithm>

namespace quorvan::app {

std::string FileEditorBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

bool IsEditorForm(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  return true;
}

std::string GeneratedEditorBytes(std::string_view text) {
  const auto lineEnds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
  std::string out;
  out.reserve(text.size() + lineEnds);
  // A line at a time: a generated unit has millions of them.
  std::size_t start = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', start)) {
    out.append(text, start, cr + 1 - start).push_back('\n');
    start = cr + 1;
  }
  out.append(text, start);
  return out;
}

std::size_t PieceEnd(std::string_view bytes, std::size_t start, std::size_t size) {
  std::size_t end = std::min(bytes.size(), start + std::max<std::size_t>(size, 1));
  if (end < bytes.size() && bytes[end - 1] == '\r' && bytes[end] == '\n') ++end;
  return end;
}

QString MessageText(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (utf8.hasError()) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return text;
}

}  // namespace quorvan::app
