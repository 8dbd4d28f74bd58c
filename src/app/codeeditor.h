#pragma once

// The programmer's editor of the three pages: a QScintilla editor that holds
// bytes, one character per byte, shown as Latin-1. Its text is the bytes a
// file holds, lines ended by CR LF, so a position in it is the byte offset
// that Search and Next count (a line end counts two) and Save writes it as is.

#include <Qsci/qsciscintilla.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QsciLexer;

namespace quorvan::app {

class TCodeEditor : public QsciScintilla {
  Q_OBJECT

 public:
  enum class TLanguage { Idl, Pascal };

  explicit TCodeEditor(const char* name, TLanguage language, QWidget* parent = nullptr);

  // Turns a piece of a text into editor bytes: writes them to out, which has
  // room for twice the piece's bytes, and returns how many it wrote
  // (WriteFileEditorBytes, WriteGeneratedEditorBytes).
  using TConvert = std::size_t (*)(std::string_view piece, char* out);

  // Replaces the whole text by convert(bytes) (the bytes themselves without
  // convert) followed by tail: editor bytes, lines ended by CR LF. Converted
  // in pieces of 1 MiB into one buffer, so that no second copy of a large
  // text is made. No undo record; the caret goes to the start and the text
  // counts as saved. A text above 16 MiB is shown without highlighting.
  void FillBytes(std::string_view bytes, TConvert convert = nullptr, std::string_view tail = {});
  // FillBytes for a text the editor may use up: each piece's memory goes back
  // to the system once the editor holds it, and the editor's room is only
  // taken as it fills, so that a large text and its copy in the editor are
  // never both whole. The text is left empty.
  void FillTakingBytes(std::string&& bytes, TConvert convert = nullptr, std::string_view tail = {});
  // Empties the editor and takes at once the room that FillBytes (or
  // FillTakingBytes) with the same arguments will need, so that the fill then
  // takes no more, and does not count the text's line ends again. The editor
  // clears its whole room when it takes it: done before other work grows, the
  // room is not in memory beside that work's.
  void ReserveFill(std::string_view bytes, TConvert convert = nullptr, std::string_view tail = {});
  // The editor's bytes, valid until its text changes.
  std::string_view Bytes() const;
  // The bytes of the first line, without its line end.
  std::string FirstLineBytes() const;

  long SelectionStart() const;
  long SelectionLength() const;
  // Selects length bytes from offset, and scrolls them into view.
  void SelectBytes(long offset, long length);
  // The caret on line and column, both counted from 1, scrolled into view.
  void GoToLineColumn(int line, int column);
  // Scrolls the caret's line to a third of the way down, where a jump's
  // target is easy to find.
  void ShowCaretLineNearTop();

  // Unsaved changes: typed since the last fill or save, or a filled text that
  // no file holds (MarkUnsaved).
  bool HasUnsavedChanges() const { return isModified() || unsavedFill_; }
  void MarkUnsaved();
  void MarkSaved();
  // Counts every change of the text, fills included: equal counts, same text.
  std::uint64_t ChangeCount() const { return changeCount_; }

  // Marks every match of lowerText (A-Z already folded to a-z) within a line,
  // on the lines on screen, kept up as the view scrolls. Only a mark: the
  // selection, Search and Next are not changed. Empty: no marks.
  void HighlightMatches(std::string_view lowerText);
  // The marked ranges as {offset, length}, for a look from outside.
  std::vector<std::pair<long, long>> HighlightedMatches() const;

  // The colours and font of the desktop's palette, applied anew when it changes.
  void ApplyPalette();

 signals:
  void UnsavedChanged(bool unsaved);
  // A local file was dropped on the editor: opened, not inserted as text.
  void FileDropped(const QString& fileName);

 protected:
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The size of a fill's text before conversion (which decides the
  // highlighting) and the room it takes in the editor.
  struct TFillSize {
    std::size_t Text = 0;
    std::size_t Room = 0;
  };
  static TFillSize SizeOfFill(std::string_view bytes, TConvert convert, std::string_view tail);
  // SizeOfFill, or the size that ReserveFill found for the same fill when the
  // text has not changed since.
  TFillSize SizeOfNextFill(std::string_view bytes, TConvert convert, std::string_view tail);
  // FillBytes' work; with `owned` (the bytes' own writable storage), the
  // memory of what is in the editor is given back as it goes.
  void Fill(std::string_view bytes, TConvert convert, std::string_view tail, char* owned, TFillSize size);
  void UpdateLineNumberWidth();
  void MarkVisibleMatches();
  // Switches to a new, empty document with or without style bytes.
  void UseHighlighting(bool on);
  void SetUnsavedFill(bool unsaved);

  QsciLexer* lexer_;
  bool unsavedFill_ = false;
  std::uint64_t changeCount_ = 0;
  // What ReserveFill took room for: a fill of that size, with that
  // conversion, while the change count is still `ChangeCount`.
  struct TReservedFill {
    TFillSize Size;
    TConvert Convert = nullptr;
    std::uint64_t ChangeCount = 0;
  };
  std::optional<TReservedFill> reserved_;
  int lineNumberDigits_ = 0;
  std::string highlight_;        // HighlightMatches' text
  long markedBegin_ = 0, markedEnd_ = 0;  // the range whose matches are marked
};

// The editor font: "Courier New" 9 pt, or the desktop's monospace font where
// Courier New is not installed.
QFont EditorFont();

// The first local file among dropped data; empty when there is none.
QString DroppedFile(const class QMimeData* data);

}  // namespace quorvan::app
