#include "codeeditor.h"

#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerpascal.h>

#include <QAccessible>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "editorbytes.h"
#include "platform/memory.h"


namespace quorvan::app {

namespace {

constexpr int kLineNumberMargin = 0;
// The first indicator number left to applications (lexers use those below).
constexpr unsigned long kMatchIndicator = 8;
constexpr std::size_t kPieceSize = std::size_t(1) << 20;
constexpr std::size_t kRoomToSpare = std::size_t(64) << 10;
// Texts above this size are shown without highlighting: the editor then keeps
// no style byte per character (a 60 MB unit would take 60 MB more), and
// nothing has to be lexed from the top to show its end.
constexpr std::size_t kHighlightLimit = std::size_t(16) << 20;

// Lexer colours made for a light background, turned for a dark one: the hue
// stays, the lightness is mirrored so that text stays readable.
QColor ForBackground(const QColor& colour, bool dark) {
  if (!dark || colour.lightness() >= 128) return colour;
  return QColor::fromHsl(colour.hslHue(), colour.hslSaturation(), std::max(150, 255 - colour.lightness()));
}

}  // namespace

QFont EditorFont() {
  QFont font("Courier New", 9);
  font.setStyleHint(QFont::TypeWriter);
  if (!QFontInfo(font).exactMatch() || !QFontInfo(font).fixedPitch()) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
  }
  return font;
}

QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return QString();
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return QString();
}

TCodeEditor::TCodeEditor(const char* name, TLanguage language, QWidget* parent) : QsciScintilla(parent) {
  setObjectName(name);
  // Bytes, not UTF-8: every byte is one character, shown as Latin-1.
  setUtf8(false);
  setEolMode(EolWindows);  // Enter types CR LF, pasted line ends become CR LF
  setWrapMode(WrapNone);
  setMarginType(kLineNumberMargin, NumberMargin);
  setMarginLineNumbers(kLineNumberMargin, true);
  setCaretLineVisible(true);
  SendScintilla(SCI_SETHSCROLLBAR, 1);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
  if (language == TLanguage::Idl)
    lexer_ = new QsciLexerIDL(this);
  else
    lexer_ = new QsciLexerPascal(this);
  setLexer(lexer_);
  ApplyPalette();
  connect(this, &QsciScintilla::textChanged, this, [this] { ++changeCount_; });
  connect(this, &QsciScintilla::modificationChanged, this, [this](bool modified) {
    emit UnsavedChanged(modified || unsavedFill_);
  });
  connect(this, &QsciScintilla::linesChanged, this, &TCodeEditor::UpdateLineNumberWidth);
  UpdateLineNumberWidth();
  SendScintilla(SCI_INDICSETSTYLE, kMatchIndicator, INDIC_ROUNDBOX);
  SendScintilla(SCI_INDICSETUNDER, kMatchIndicator, 1L);
  SendScintilla(SCI_INDICSETALPHA, kMatchIndicator, 90L);
  SendScintilla(SCI_INDICSETOUTLINEALPHA, kMatchIndicator, 200L);
  // Scrolling, typing and a new text all update the view: the marks follow.
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { MarkVisibleMatches(); });
}

void TCodeEditor::HighlightMatches(std::string_view lowerText) {
  highlight_.assign(lowerText);
  MarkVisibleMatches();
}

void TCodeEditor::MarkVisibleMatches() {
  if (highlight_.empty() && markedBegin_ == markedEnd_) return;
  const long length = SendScintilla(SCI_GETLENGTH);
  SendScintilla(SCI_SETINDICATORCURRENT, kMatchIndicator);
  if (markedBegin_ < std::min(markedEnd_, length))
    SendScintilla(SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(markedBegin_), std::min(markedEnd_, length) - markedBegin_);
  markedBegin_ = markedEnd_ = 0;
  if (highlight_.empty()) return;
  const long firstLine =
      SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(SendScintilla(SCI_GETFIRSTVISIBLELINE)));
  const long lastLine = std::min<long>(firstLine + SendScintilla(SCI_LINESONSCREEN) + 1, std::max(lines() - 1, 0));
  markedBegin_ = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
  markedEnd_ = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine));
  const std::string_view shown = Bytes().substr(static_cast<size_t>(markedBegin_),
                                                static_cast<size_t>(markedEnd_ - markedBegin_));
  const auto same = [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  };
  for (auto at = shown.begin(); (at = std::search(at, shown.end(), highlight_.begin(), highlight_.end(), same)) != shown.end();
       at += static_cast<std::ptrdiff_t>(highlight_.size())) {
    const auto hit = std::string_view(&*at, highlight_.size());
    if (hit.find_first_of("\r\n") != std::string_view::npos) continue;  // within a line only
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(markedBegin_ + (at - shown.begin())),
                  static_cast<long>(highlight_.size()));
  }
}

std::vector<std::pair<long, long>> TCodeEditor::HighlightedMatches() const {
  std::vector<std::pair<long, long>> ranges;
  const long length = SendScintilla(SCI_GETLENGTH);
  for (long at = 0; at < length;) {
    const long end = SendScintilla(SCI_INDICATOREND, kMatchIndicator, at);
    if (end <= at) break;
    if (SendScintilla(SCI_INDICATORVALUEAT, kMatchIndicator, at) != 0) ranges.emplace_back(at, end - at);
    at = end;
  }
  return ranges;
}

void TCodeEditor::ApplyPalette() {
  const QPalette colours = palette();
  const QColor base = colours.color(QPalette::Base), text = colours.color(QPalette::Text);
  const bool dark = base.lightness() < 128;
  const QFont font = EditorFont();
  lexer_->setDefaultFont(font);
  lexer_->setFont(font);  // every style: one size, so columns line up
  lexer_->setDefaultPaper(base);
  lexer_->setPaper(base);
  lexer_->setDefaultColor(text);
  for (int style = 0; style < 128; ++style) {
    if (lexer_->description(style).isEmpty()) continue;
    const QColor colour = lexer_->defaultColor(style);
    // The lexer's black is the desktop's text colour.
    lexer_->setColor(colour == Qt::black ? text : ForBackground(colour, dark), style);
  }
  setMarginsFont(font);
  setMarginsBackgroundColor(colours.color(QPalette::Window));
  setMarginsForegroundColor(colours.color(QPalette::PlaceholderText));
  setCaretForegroundColor(text);
  setCaretLineBackgroundColor(dark ? base.lighter(130) : base.darker(106));
  setSelectionBackgroundColor(colours.color(QPalette::Highlight));
  setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
  setIndicatorForegroundColor(colours.color(QPalette::Highlight), static_cast<int>(kMatchIndicator));
  lineNumberDigits_ = 0;
  UpdateLineNumberWidth();
}

void TCodeEditor::changeEvent(QEvent* event) {
  QsciScintilla::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) ApplyPalette();
}

void TCodeEditor::UpdateLineNumberWidth() {
  int digits = 1;
  for (int count = std::max(lines(), 1); count >= 10; count /= 10) ++digits;
  digits = std::max(digits, 3);
  if (digits == lineNumberDigits_) return;
  lineNumberDigits_ = digits;
  setMarginWidth(kLineNumberMargin, QString(digits + 1, u'9'));
}

void TCodeEditor::UseHighlighting(bool on) {
  const bool styled = (SendScintilla(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE) == 0;
  if (styled == on) return;
  // Whether a document keeps style bytes is fixed when it is made: a new one.
  const long document =
      SendScintilla(SCI_CREATEDOCUMENT, 0UL, static_cast<long>(on ? SC_DOCUMENTOPTION_DEFAULT : SC_DOCUMENTOPTION_STYLES_NONE));
  SendScintilla(SCI_SETDOCPOINTER, 0UL, reinterpret_cast<void*>(document));
  SendScintilla(SCI_RELEASEDOCUMENT, 0UL, reinterpret_cast<void*>(document));  // the editor holds it now
  // Code page, line ends and lexer belong to the document.
  setUtf8(false);
  setEolMode(EolWindows);
  setLexer(nullptr);
  setLexer(lexer_);
  ApplyPalette();
}

void TCodeEditor::FillBytes(std::string_view bytes, TConvert convert, std::string_view tail) {
  Fill(bytes, convert, tail, nullptr, SizeOfNextFill(bytes, convert, tail));
}

void TCodeEditor::FillTakingBytes(std::string&& bytes, TConvert convert, std::string_view tail) {
  std::string text = std::move(bytes);
  Fill(text, convert, tail, text.data(), SizeOfNextFill(text, convert, tail));
}

void TCodeEditor::ReserveFill(std::string_view bytes, TConvert convert, std::string_view tail) {
  const TFillSize size = SizeOfFill(bytes, convert, tail);
  Fill({}, nullptr, {}, nullptr, size);
  reserved_ = TReservedFill{size, convert, changeCount_};
}

TCodeEditor::TFillSize TCodeEditor::SizeOfFill(std::string_view bytes, TConvert convert, std::string_view tail) {
  // Room to spare is memory in use (the editor clears all of its room):
  // converting adds at most a byte per CR or LF, and a little more is left
  // for typing and for the NUL that reading the text in place (Bytes) puts
  // after it; without it, the first of these would copy the whole text into
  // a larger buffer.
  const std::size_t added = convert ? CountLineEndBytes(bytes) : 0;
  return {bytes.size() + tail.size(), bytes.size() + added + tail.size() + kRoomToSpare};
}

TCodeEditor::TFillSize TCodeEditor::SizeOfNextFill(std::string_view bytes, TConvert convert, std::string_view tail) {
  const std::optional<TReservedFill> reserved = std::exchange(reserved_, std::nullopt);
  // Only a hint: a text of the same size with more line ends still fits, the
  // editor then growing its room as it fills.
  if (reserved && reserved->ChangeCount == changeCount_ && reserved->Convert == convert &&
      reserved->Size.Text == bytes.size() + tail.size())
    return reserved->Size;
  return SizeOfFill(bytes, convert, tail);
}

void TCodeEditor::Fill(std::string_view bytes, TConvert convert, std::string_view tail, char* owned,
                       TFillSize size) {
  UseHighlighting(size.Text <= kHighlightLimit);
  // Each insertion would be copied for QScintilla's listeners and, for
  // accessibility, turned into a QString: a large text several times over.
  // Without a screen reader to tell, the editor is told of the fill once, after it.
  const bool quiet = !QAccessible::isActive();
  const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
  if (quiet) SendScintilla(SCI_SETMODEVENTMASK, 0UL);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0);
  SendScintilla(SCI_CLEARALL);
  // The room at once instead of by doubling (nothing when ReserveFill took it).
  SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(size.Room));
  auto append = [this](const char* data, std::size_t length) {
    if (length) SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(length), data);
  };
  // Converted a piece at a time into one buffer, so that the converted copy
  // stays small; with the editor told of nothing until the end, an insertion
  // costs only its own bytes. A piece ends a byte late rather than between a
  // CR and its LF.
  std::unique_ptr<char[]> converted(convert && !bytes.empty() ? new char[2 * (kPieceSize + 1)] : nullptr);
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = convert ? PieceEnd(bytes, start, kPieceSize) : bytes.size();
    const std::string_view piece = bytes.substr(start, end - start);
    if (convert)
      append(converted.get(), convert(piece, converted.get()));
    else
      append(piece.data(), piece.size());
    if (owned) platform::ReleasePages(owned, end);
    start = end;
  }
  append(tail.data(), tail.size());
  if (quiet) {
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
    emit textChanged();
    emit linesChanged();
  }
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, 1);
  SendScintilla(SCI_GOTOPOS, 0L);
  setModified(false);
  SetUnsavedFill(false);
  UpdateLineNumberWidth();
}

std::string_view TCodeEditor::Bytes() const {
  const long length = SendScintilla(SCI_GETLENGTH);
  if (length <= 0) return {};
  const auto* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return std::string_view(data, static_cast<std::size_t>(length));
}

std::string TCodeEditor::FirstLineBytes() const {
  const std::string_view text = Bytes();
  return std::string(text.substr(0, text.find("\r\n")));
}

long TCodeEditor::SelectionStart() const { return SendScintilla(SCI_GETSELECTIONSTART); }

long TCodeEditor::SelectionLength() const { return SendScintilla(SCI_GETSELECTIONEND) - SelectionStart(); }

void TCodeEditor::SelectBytes(long offset, long length) {
  SendScintilla(SCI_SETSEL, static_cast<unsigned long>(offset), offset + length);
}

void TCodeEditor::GoToLineColumn(int line, int column) {
  const long lineIndex = std::clamp(line - 1, 0, std::max(lines() - 1, 0));
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lineIndex));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lineIndex));
  const long position = std::clamp(start + std::max(column - 1, 0), start, end);
  SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(position));
  SendScintilla(SCI_SCROLLCARET);
}

void TCodeEditor::ShowCaretLineNearTop() {
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
  const long onScreen = SendScintilla(SCI_LINESONSCREEN);
  SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, line - onScreen / 3)));
}

void TCodeEditor::MarkUnsaved() { SetUnsavedFill(true); }

void TCodeEditor::MarkSaved() {
  setModified(false);
  SetUnsavedFill(false);
}

void TCodeEditor::SetUnsavedFill(bool unsaved) {
  const bool before = HasUnsavedChanges();
  unsavedFill_ = unsaved;
  if (HasUnsavedChanges() != before) emit UnsavedChanged(HasUnsavedChanges());
}

void TCodeEditor::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    QsciScintilla::dragEnterEvent(event);
}

void TCodeEditor::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    QsciScintilla::dragMoveEvent(event);
}

void TCodeEditor::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (file.isEmpty()) return QsciScintilla::dropEvent(event);
  event->acceptProposedAction();
  emit FileDropped(file);
}

}  // namespace quorvan::app
