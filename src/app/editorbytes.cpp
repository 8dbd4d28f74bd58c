#include "editorbytes.h"

#include <QStringDecoder>
#include <algorithm>

namespace quorvan::app {

namespace {

void AppendLine(QString& out, std::string_view line) {
  for (char c : line)
    out.append(c == '\n' ? QChar(kLineFeedInLine) : QChar(static_cast<unsigned char>(c)));
}

}  // namespace

QString EditorTextOfFile(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      out.append(u'\n');
    } else {
      out.append(QChar(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

QString EditorTextOfLines(const std::vector<std::string>& lines) {
  qsizetype size = 0;
  for (const std::string& line : lines) size += static_cast<qsizetype>(line.size()) + 1;
  QString out;
  out.reserve(size);
  for (const std::string& line : lines) {
    AppendLine(out, line);
    out.append(u'\n');
  }
  return out;
}

QString GeneratedEditorText(std::string_view text) {
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* to = out.data();
  for (const char c : text)
    *to++ = c == '\r' ? QChar(u'\n') : c == '\n' ? QChar(kLineFeedInLine) : QChar(static_cast<unsigned char>(c));
  return out;
}

std::size_t PieceEnd(std::string_view bytes, std::size_t start, std::size_t size) {
  std::size_t end = std::min(bytes.size(), start + std::max<std::size_t>(size, 1));
  if (end < bytes.size() && bytes[end - 1] == '\r' && bytes[end] == '\n') ++end;
  return end;
}

std::string EditorBytes(const QString& rawText) {
  std::string out;
  out.reserve(static_cast<size_t>(rawText.size()) + rawText.size() / 16);
  for (QChar ch : rawText) {
    const char16_t u = ch.unicode();
    if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator) {
      out += "\r\n";
    } else if (u == kLineFeedInLine) {
      out += '\n';
    } else {
      out += u <= 0xFF ? static_cast<char>(u) : '?';
    }
  }
  return out;
}

std::optional<TWideChar> FirstWideChar(const QString& rawText) {
  std::size_t line = 1;
  for (qsizetype i = 0; i < rawText.size(); ++i) {
    const char16_t u = rawText[i].unicode();
    if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator) {
      ++line;
    } else if (u > 0xFF && u != kLineFeedInLine) {
      const qsizetype length = rawText[i].isHighSurrogate() && i + 1 < rawText.size() ? 2 : 1;
      return TWideChar{line, rawText.mid(i, length)};
    }
  }
  return std::nullopt;
}

QString MessageText(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (utf8.hasError()) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return text;
}

}  // namespace quorvan::app
