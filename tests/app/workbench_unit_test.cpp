// The plain functions under the workbench: editor bytes, search offsets,
// name filters and the version text read from an executable.

#include <gtest/gtest.h>

#include <QString>
#include <elf.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commandline.h"
#include "editorbytes.h"
#include "templates/editortext.h"
#include "textsearch.h"
#include "uWinProc.h"
#include "version.h"
#include "versionnote.h"
#include "workbenchdialogs.h"

// This test program carries its own version, read back by GetVersionOfFile.
QUORVAN_VERSION_NOTE(10, 0, 65535, 7);

namespace quorvan::app {
namespace {

using namespace std::string_literals;
using namespace Qt::Literals::StringLiterals;

// Reading stops at the terminating zero, so the text may not contain a zero character.
QString Q(const char16_t* text) { return QString::fromUtf16(text); }

TEST(EditorBytes, FileBytesBecomeEditorLines) {
  struct Case {
    std::string bytes;
    std::string editor;
  };
  // Cases with a zero byte need the s suffix: it keeps the length of the literal, where a plain
  // char pointer would end "nul\0in" after three bytes. Bytes above 0x7F pass through unchanged.
  const std::vector<Case> cases = {
      {"", ""},
      {"a\r\nb", "a\r\nb"},
      {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
      {"a\r\n", "a\r\n"},
      {"\r\r\n\n", "\r\n\r\n\r\n"},  // CR, then CR LF, then LF: three line ends
      {"\n\r", "\r\n\r\n"},           // LF CR is two line ends, not one
      {"x\xA0\xE9\xFF\x01"s, "x\xA0\xE9\xFF\x01"s},
      {"nul\0in"s, "nul\0in"s},
      {"a\r", "a\r\n"},              // a lone CR or LF at either end
      {"\na", "\r\na"},
      {"a\r\n\r", "a\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FileEditorBytes(c.bytes), c.editor);
    // A file already in the editor's form is shown without converting it.
    EXPECT_EQ(IsEditorForm(c.bytes), c.editor == c.bytes);
    // The room a fill takes for the converted bytes is enough.
    EXPECT_LE(c.editor.size(), c.bytes.size() + CountLineEndBytes(c.bytes));
  }
}

// The editor form of a generated text is its FillMemo lines, each followed by CR LF.
TEST(EditorBytes, GeneratedTextBecomesItsLinesWithCrLf) {
  const std::vector<std::string> texts = {"", "a", "a\r", "unit A;\r\nend.\r\n\r", "\r\r", "x\ny\0z\xFF"s};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string joined;
    // The last line gets a CR LF here as well, which is why the comparison below adds one to the
    // result. With "a\r" the lines are "a" and an empty one, so joined is "a\r\n\r\n" and the
    // editor bytes are "a\r\n".
    for (const std::string& line : FillMemo(text)) joined += line + "\r\n";
    EXPECT_EQ(GeneratedEditorBytes(text) + "\r\n", joined);
    EXPECT_LE(GeneratedEditorBytes(text).size(), text.size() + CountLineEndBytes(text));
    // The cuts include the one between a CR and its LF, so converting a piece may not depend on
    // what stands before or after it. File bytes differ in this and need PieceEnd.
    for (size_t cut = 0; cut <= text.size(); ++cut)  // piece by piece as the whole
      EXPECT_EQ(GeneratedEditorBytes(text.substr(0, cut)) + GeneratedEditorBytes(text.substr(cut)),
                GeneratedEditorBytes(text));
  }
  EXPECT_EQ(GeneratedEditorBytes("a\rb\nc\r"), "a\r\nb\nc\r\n");  // the LF stays in its line
}

TEST(EditorBytes, PiecesOfAFileNeverCutACrLf) {
  // Mixes CR LF pairs with a lone CR, a lone LF and two CRs in a row, so that the sizes below put
  // a wished cut at each kind of line end.
  const std::string file = "ab\r\ncd\re\n\r\n\r\rf";
  for (size_t size = 1; size <= file.size(); ++size) {
    SCOPED_TRACE(size);
    std::string pieces;
    for (size_t start = 0; start < file.size();) {
      // With size 1 and start on the CR of a CR LF, the piece has to grow to two bytes. Cut there,
      // the CR and the LF would each be converted to a CR LF and one line end would become two.
      const size_t end = PieceEnd(file, start, size);
      EXPECT_GT(end, start);
      pieces += FileEditorBytes(std::string_view(file).substr(start, end - start));
      start = end;
    }
    EXPECT_EQ(pieces, FileEditorBytes(file));
  }
}

TEST(EditorBytes, MessageTextIsUtf8WhenValidElseOneCharPerByte) {
  EXPECT_EQ(MessageText("File not found"), u"File not found"_s);
  EXPECT_EQ(MessageText("Cannot open file /tmp/\xC3\xA9.idl"), Q(u"Cannot open file /tmp/\u00E9.idl"));
  // The byte E9 followed by a quote is not valid UTF-8, so the whole message falls back to one
  // character per byte and E9 becomes U+00E9. In the line above, C3 A9 is a valid pair and gives
  // that same character.
  EXPECT_EQ(MessageText("Unknown loop variable '\xE9'"), Q(u"Unknown loop variable '\u00E9'"));
}

TEST(TextSearch, LowerAsciiFoldsOnlyAToZ) {
  // The characters @ [ ` { are the direct neighbours of A-Z and a-z in ASCII, so a range that is
  // off by one shows up here.
  EXPECT_EQ(LowerAscii("BANK bank Bank_Z@[`{"), "bank bank bank_z@[`{");
  // C9 and E9 differ by 0x20 just like A and a, yet must stay distinct.
  EXPECT_EQ(LowerAscii("\xC9\xE9"), "\xC9\xE9");
}

TEST(TextSearch, SearchAndNextFollowLineOffsets) {
  struct Case {
    const char* name;
    std::string text;      // editor lines joined by CR LF
    std::string lower;     // search text, lower-cased
    long long after;       // -1: Search; else the selection start for Next
    long long offset;      // -1: nothing found
    size_t line;
  };
  // Next considers the lines that begin strictly after the selection start. In "x\r\nbank\r\nbank"
  // the lines begin at 0, 3 and 9: a start of 3 skips the second line and finds 9, while a start
  // of 2 still finds 3. Offsets count both bytes of a CR LF.
  const std::vector<Case> cases = {
      {"search finds the first line", "ab\r\nxxab", "ab", -1, 0, 0},
      {"next skips the line of the selection", "ab\r\nxxab", "ab", 0, 6, 1},
      {"next after the last hit finds nothing", "ab\r\nxxab", "ab", 6, -1, 0},
      {"case of A-Z ignored", "x\r\nyy BaNk", "bank", -1, 6, 1},
      {"accented letters match only themselves", "\xC9t\xE9", "\xE9", -1, 2, 0},
      {"accented capital is not folded", "\xC9t", "\xE9", -1, -1, 0},
      {"first of two in a line", "a bank bank", "bank", -1, 2, 0},
      {"rest of the line skipped", "a bank bank\r\nbank", "bank", 2, 13, 1},
      {"first line never found by next", "bank\r\nx", "bank", 0, -1, 0},
      {"start at a line's beginning skips it", "x\r\nbank\r\nbank", "bank", 3, 9, 2},
      {"start before a line's beginning finds it", "x\r\nbank\r\nbank", "bank", 2, 3, 1},
      {"empty lines count two", "\r\n\r\nab", "ab", -1, 4, 2},
      {"not found", "abc\r\ndef", "xyz", -1, -1, 0},
      {"empty text", "", "a", -1, -1, 0},
      {"a line feed inside a line is one byte", "a\nb\r\nb", "b", 0, 5, 1},
      {"empty search text finds nothing", "abc", "", -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = FindInLines(c.text, c.lower, c.after);
    if (c.offset < 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    // An ASSERT, because the lines below dereference the hit and an empty optional may not be
    // dereferenced.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->Offset, static_cast<size_t>(c.offset));
    EXPECT_EQ(hit->Line, c.line);
    // Folding case keeps the number of bytes, so the hit is as long as the search text.
    EXPECT_EQ(hit->Length, c.lower.size());
  }
}

TEST(DeclarationSearch, WordOfEachNodeKind) {
  struct Case {
    int kind;
    std::string caption, word;
  };
  // Mostly the word is what stands before the first " : ". Kind 3 takes the name after get, or the
  // one after set when the first is empty; kind 5 takes the third part, or the first when the
  // third is empty.
  const std::vector<Case> cases = {
      {0, "Order", "Order"},
      {1, "b : IUnknown ['{}']", "b"},
      {2, "Apply : void", "Apply"},
      {3, "Count : long get get_Count set set_Count", "get_Count"},
      {3, "Count : long get  set set_Count", "set_Count"},
      {4, "x : long : in", "x"},
      {5, "TPoint : struct : tagPoint ['{}']", "tagPoint"},
      {5, "TAmount : alias :  ['{}']", "TAmount"},
      {6, "X : long", "X"},
      {7, "Green :  : 2", "Green"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(DeclarationWord(c.kind, c.caption), c.word);
  }
}

TEST(DeclarationSearch, FindsEachWordBelowThePlaceOfTheOneAbove) {
  // The m of "module" precedes the name M, and case is ignored, so the expected place 7 also
  // depends on matching whole words.
  const std::string text =
      "module M {\r\n"                       // 0
      "  interface IA { void Run(); };\r\n"  // 12
      "  interface IB { void Run(in long Runner); };\r\n"
      "  // ib mentioned again\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::optional<size_t> place;
  };
  // The search for Run starts at IB to pass over the method of the same name in IA.
  const size_t ib = text.find("IB"), runOfIb = text.find("Run", ib), runner = text.find("Runner");
  // The words go from the outermost declaration inwards, and each search continues from the place
  // of the word before. IA stands above IB, so after IB it is found by starting again at the top;
  // a word found nowhere leaves the last place reached.
  const std::vector<Case> cases = {
      {"module", {"M"}, 7},
      {"first interface", {"M", "IA"}, text.find("IA")},
      {"method below its interface", {"M", "IB", "Run"}, runOfIb},
      {"whole words only", {"M", "IB", "Run", "Runner"}, runner},
      {"letter case aside", {"m", "ib"}, ib},
      {"a word not below the one above is looked for from the start", {"M", "IB", "IA"}, text.find("IA")},
      {"a word nowhere: the place of the one above", {"M", "IB", "Nothing"}, ib},
      {"not even the first", {"Nothing"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindDeclaration(text, c.words), c.place);
  }
}

TEST(CommandLine, FileHelpVersionAndErrors) {
  using TAction = TCommandLine::TAction;
  struct Case {
    QStringList arguments;
    TAction action;
    QString file;
    QString textStart;
  };
  // After "--" an argument is a file name even if it begins with dashes. When the action is Help,
  // File stays empty although bank.idl was given.
  const std::vector<Case> cases = {
      {{}, TAction::Run, "", ""},
      {{"bank.idl"}, TAction::Run, "bank.idl", ""},
      {{"--", "--odd.idl"}, TAction::Run, "--odd.idl", ""},
      {{"--help"}, TAction::Help, "", "Usage: quorvan [FILE.idl]"},
      {{"bank.idl", "-h"}, TAction::Help, "", "Usage: quorvan [FILE.idl]"},
      {{"--version"}, TAction::Version, "", "quorvan " QUORVAN_VERSION "\n"},
      {{"--frobnicate"}, TAction::Error, "", "quorvan: unknown option '--frobnicate'"},
      {{"a.idl", "b.idl"}, TAction::Error, "", "quorvan: one file at most"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    const TCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.Action, c.action);
    EXPECT_EQ(line.File, c.file);
    // An empty textStart means that no text at all is expected. It needs its own branch, since
    // startsWith is true of any text when given an empty prefix.
    if (c.textStart.isEmpty())
      EXPECT_TRUE(line.Text.isEmpty()) << line.Text.toStdString();
    else
      EXPECT_TRUE(line.Text.startsWith(c.textStart)) << line.Text.toStdString();
  }
  // The option counts after a file name too, but not after "--", where it is itself a file name.
  EXPECT_TRUE(AsksForTextOnly({"x.idl", "--version"}));
  EXPECT_FALSE(AsksForTextOnly({"x.idl"}));
  EXPECT_FALSE(AsksForTextOnly({"--", "--help"}));
  EXPECT_TRUE(AsksForTextOnly({"--frobnicate"}));            // the usage error, without a display
  EXPECT_FALSE(AsksForTextOnly({"-platform", "offscreen"}));  // Qt's: left to QApplication
  EXPECT_FALSE(AsksForTextOnly({"--style=fusion", "x.idl"}));
}

TEST(FileDialogs, FiltersBecomeQtNameFilters) {
  struct Case {
    QString filter;
    QString nameFilters;
  };
  // The input alternates descriptions and patterns, separated by bars. Semicolons between patterns
  // become spaces, and *.* becomes *, because as a wildcard *.* would demand a dot in the name.
  const std::vector<Case> cases = {
      {u"IDL files|*.idl|All files|*.*"_s, u"IDL files (*.idl);;All files (*)"_s},
      {u"Pascal files|*.pas|All files|*.*"_s, u"Pascal files (*.pas);;All files (*)"_s},
      {u"Sources|*.pas;*.dpr"_s, u"Sources (*.pas *.dpr)"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.toStdString());
    EXPECT_EQ(QtNameFilters(c.filter), c.nameFilters);
  }
}

TEST(Version, TextIsFourNumbersFromTwoWords) {
  struct Case {
    uint32_t ms, ls;
    std::string text;
  };
  // Each word holds two numbers, the high half first: 0x000A0000 gives 10 and 0, 0xFFFF0007 gives
  // 65535 and 7.
  const std::vector<Case> cases = {
      {0x00010002, 0x00000000, "1.2.0.0"},
      {0x000A0000, 0xFFFF0007, "10.0.65535.7"},
      {0xFFFFFFFF, 0xFFFFFFFF, "65535.65535.65535.65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VersionText(c.ms, c.ls), c.text);
  }
}

// A minimal 64-bit ELF file: header, section contents, then the section
// headers, the last section being the name table.
std::string ElfWithSections(const std::vector<std::pair<std::string, std::string>>& sections) {
  // The table begins with a zero byte, so that name offset 0, used by the empty section 0, is the
  // empty name.
  std::string names(1, '\0');
  std::vector<uint32_t> nameOffsets;
  for (const auto& section : sections) {
    // The offset is taken before the name is added: ".text" gets 1, and the name after it 7, past
    // five letters and a zero.
    nameOffsets.push_back(static_cast<uint32_t>(names.size()));
    names += section.first + '\0';
  }
  const uint32_t namesName = static_cast<uint32_t>(names.size());
  names += ".shstrtab";
  names += '\0';

  // Room for the file header, which is copied in at the end, once the place and number of the
  // section headers are known.
  std::string file(sizeof(Elf64_Ehdr), '\0');
  std::vector<Elf64_Shdr> headers(1);  // section 0 is empty
  auto addSection = [&](uint32_t name, uint32_t type, const std::string& contents) {
    Elf64_Shdr header{};
    header.sh_name = name;
    header.sh_type = type;
    // The contents are appended just below, so the present size is where they begin. The order of
    // these steps matters.
    header.sh_offset = file.size();
    header.sh_size = contents.size();
    file += contents;
    headers.push_back(header);
  };
  // Even a section called ".text" gets the note type, so the type alone does not tell which
  // section holds the version.
  for (size_t i = 0; i < sections.size(); ++i) addSection(nameOffsets[i], SHT_NOTE, sections[i].second);
  // Added last, when names is complete, so that it includes its own name.
  addSection(namesName, SHT_STRTAB, names);

  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  // The structures are copied as they lie in memory, so this mark fits a little-endian host.
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_ehsize = sizeof(Elf64_Ehdr);
  // Taken after the last contents and before the headers are appended, so it is the offset of the
  // first header.
  header.e_shoff = file.size();
  header.e_shentsize = sizeof(Elf64_Shdr);
  header.e_shnum = static_cast<uint16_t>(headers.size());
  // The name table was added last. With one section given there are three headers, and this index
  // is 2.
  header.e_shstrndx = static_cast<uint16_t>(headers.size() - 1);
  std::memcpy(file.data(), &header, sizeof header);
  file.append(reinterpret_cast<const char*>(headers.data()), headers.size() * sizeof(Elf64_Shdr));
  return file;
}

// Builds one ELF note: three words (name size, the 8 bytes of the version, type), the padded name,
// then the two version words. nameSize counts the terminating zero, 8 for "Quorvan", and may not
// exceed that, as so many bytes are read from name.
std::string Note(const char* name, uint32_t nameSize, uint32_t type, uint32_t ms, uint32_t ls) {
  std::string note;
  const uint32_t words[3] = {nameSize, 8, type};
  note.append(reinterpret_cast<const char*>(words), sizeof words);
  std::string paddedName(name, nameSize);
  // Rounds up to a multiple of four: 6 becomes 8, and 8 stays. The version takes 8 bytes, so notes
  // can be joined without further padding.
  paddedName.resize((nameSize + 3) & ~3u, '\0');
  note += paddedName;
  const uint32_t version[2] = {ms, ls};
  note.append(reinterpret_cast<const char*>(version), sizeof version);
  return note;
}

// GoogleTest makes a new fixture object for each test, so the files of one test are removed before
// the next begins, also after a failed check.
class VersionOfFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    // Per process: suites of other builds may run at the same time.
    const std::string path = ::testing::TempDir() + "quorvan_version_" + std::to_string(getpid()) + "_" + name;
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    written_.push_back(path);
    return path;
  }
  ~VersionOfFile() override {
    for (const std::string& path : written_) std::remove(path.c_str());
  }

 private:
  std::vector<std::string> written_;
};

TEST_F(VersionOfFile, ReadsTheNoteOfAnExecutable) {
  // The path leads to this running test program, so the expected numbers are those of the version
  // note at the top.
  EXPECT_EQ(GetVersionOfFile("/proc/self/exe"), "10.0.65535.7");
  EXPECT_EQ(GetVersionOfFile(QUORVAN_BIN_DIR "/quorvan"), QUORVAN_VERSION);
}

TEST_F(VersionOfFile, FindsTheVersionNoteAmongOthers) {
  // The first note has another name, the second the right name but type 7, and the third matches
  // in both. Reaching it means stepping over the padding of the 6-byte name. Its words 0x00030004
  // and 0x00050006 read as 3.4.5.6.
  const std::string notes =
      Note("Other", 6, kVersionNoteType, 1, 1) + Note("Quorvan", 8, 7, 2, 2) + Note("Quorvan", 8, kVersionNoteType, 0x00030004, 0x00050006);
  EXPECT_EQ(GetVersionOfFile(Write("many", ElfWithSections({{".text", "code"}, {kVersionSection, notes}}))), "3.4.5.6");
}

TEST_F(VersionOfFile, SectionWithoutTheVersionGivesEmptyText) {
  struct Case {
    const char* name;
    std::string notes;
  };
  // The section exists in these cases, so the answer is empty text and not an error. The whole
  // note has 28 bytes; cut to 22 it keeps the 12-byte head, the 8-byte name and 2 bytes of the
  // version.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"other_name", Note("Quorvax", 8, kVersionNoteType, 1, 1)},
      {"other_type", Note("Quorvan", 8, 1, 1, 1)},
      {"truncated", Note("Quorvan", 8, kVersionNoteType, 1, 1).substr(0, 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetVersionOfFile(Write(c.name, ElfWithSections({{kVersionSection, c.notes}}))), "");
  }
}

TEST_F(VersionOfFile, UnreadableVersionGivesTheErrorText) {
  const std::string noNote = ElfWithSections({{".text", "code"}});
  std::string damaged = ElfWithSections({{kVersionSection, Note("Quorvan", 8, kVersionNoteType, 1, 1)}});
  // The section headers stand at the end of the file, so the cut shortens the last one, that of
  // the name table, while the file header still counts it.
  damaged.resize(damaged.size() - 10);  // the section headers run past the end
  struct Case {
    const char* name;
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing file", ::testing::TempDir() + "no such file", "Cannot open file " + ::testing::TempDir() + "no such file"},
      {"text file", Write("text", "not an executable"), " is not an ELF file"},
      {"empty file", Write("empty", ""), " is not an ELF file"},
      {"no version section", Write("nonote", noNote), "No version information in "},
      {"damaged", Write("damaged", damaged), " is a damaged ELF file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = GetVersionOfFile(c.path);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(text.rfind("GetVersionOfFile exception: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quorvan::app
