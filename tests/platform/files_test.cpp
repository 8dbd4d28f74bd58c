// Whole-file reading and writing, as every system does it.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "files_fixture.h"
#include "model/errors.h"
#include "platform/version.h"
#include "version.h"

namespace quorvan::platform {
namespace {

namespace fs = std::filesystem;

using Files = TFilesTest;

// The two ways of reading a whole file, which must agree on bytes and failures.
using TReader = std::string (*)(const std::string&, std::string_view);
// The lambda captures nothing, so it converts to the same plain function pointer type as
// ReadWholeFile. The name beside each reader is there for SCOPED_TRACE, which tells which of the
// two failed.
const std::pair<const char*, TReader> kReaders[] = {
    {"ReadWholeFile", &ReadWholeFile},
    {"ReadWholeFileBytes",
     [](const std::string& name, std::string_view role) {
       const TFileBytes bytes = ReadWholeFileBytes(name, role);
       // Like a std::string's, the bytes are followed by a NUL.
       EXPECT_EQ(bytes.Data[bytes.Size], '\0');
       // The size is passed because a string built from the pointer alone would end at the first
       // NUL, after one byte for "a\0b".
       return std::string(bytes.Data.get(), bytes.Size);
     }},
};

TEST_F(Files, ReadsEveryByteAndNamesFileRoleAndReason) {
  // The explicit length of 8 keeps the bytes after the embedded NUL. CR LF and 0x1A are there
  // because a text-mode read on Windows would change the one and stop at the other.
  const std::string bytes("a\0b\r\nc\x1a\xff", 8);
  const std::string large(300'000, '\x7f');
  for (const auto& [readerName, read] : kReaders) {
    SCOPED_TRACE(readerName);
    EXPECT_EQ(read(Write("in.idl", bytes), "IDL file"), bytes);
    EXPECT_EQ(read(Write("empty.idl", ""), "IDL file"), "");
    EXPECT_EQ(read(Write("large.idl", large), "IDL file"), large);

    // A missing file and a directory fail for different reasons, worded by the system, so only the
    // fixed prefix is compared and something must follow it.
    for (const std::string& name : {Path("missing.idl"), dir_.string()}) {
      SCOPED_TRACE(name);
      const std::string message = ErrorOf([&] { read(name, "template"); });
      const std::string prefix = "cannot read template " + name + ": ";
      EXPECT_EQ(message.substr(0, prefix.size()), prefix);
      EXPECT_GT(message.size(), prefix.size()) << "the system's reason";
    }
  }
}

TEST_F(Files, InputAboveTheSizeLimitIsRefusedBeforeItIsRead) {
  const std::string name = Write("big.idl", std::string(11, 'x'));
  for (const auto& [readerName, read] : kReaders) {
    SCOPED_TRACE(readerName);
    // The limit is inclusive: 11 bytes pass at 11 and fail at 10. It outlives the call, so each
    // pass sets it anew, and the fixture's TearDown restores the default.
    SetInputSizeLimit(11);
    EXPECT_EQ(read(name, "IDL file"), std::string(11, 'x'));
    SetInputSizeLimit(10);
    EXPECT_EQ(ErrorOf([&] { read(name, "IDL file"); }), "File too large: " + name + " (11 bytes, limit 10)");
  }
  // Still the 10 that the last pass of the loop set.
  EXPECT_EQ(InputSizeLimit(), 10u);
  EXPECT_EQ(kDefaultInputSizeLimit, 256u * 1024 * 1024);
}

TEST_F(Files, WritesNewFilesAndReplacesOnlyWhenAsked) {
  const std::string name = Path("unit.pas");
  WriteWholeFile(name, "first", false);
  EXPECT_EQ(ReadBytes(name), "first");
  EXPECT_EQ(ErrorOf([&] { WriteWholeFile(name, "second", false); }),
            name + " exists; use --force to replace it");
  EXPECT_EQ(ReadBytes(name), "first");
  // Nine bytes with a NUL and a CR LF inside: the replacement must neither stop at the NUL nor
  // translate the line end.
  WriteWholeFile(name, std::string("se\0cond\r\n", 9), true);
  EXPECT_EQ(ReadBytes(name), std::string("se\0cond\r\n", 9));
  // Empty contents are a valid replacement: the file must end up empty, not keep its old bytes.
  WriteWholeFile(name, "", true);
  EXPECT_EQ(ReadBytes(name), "");
  EXPECT_EQ(EntriesIn(dir_), 1u) << "no temporary file is left";
}

TEST_F(Files, ADirectoryOrAMissingFolderIsRefusedWithTheRoleAndTheOldFilesStay) {
  fs::create_directories(dir_ / "sub");
  // Replacing is allowed in both cases, so the refusal comes from the target itself and not from
  // the check for an existing file.
  for (const std::string& name : {Path("sub"), Path("nofolder/unit.pas")}) {
    SCOPED_TRACE(name);
    const std::string message = ErrorOf([&] { WriteWholeFile(name, "x", true, "server unit"); });
    const std::string prefix = "cannot write server unit " + name + ": ";
    EXPECT_EQ(message.substr(0, prefix.size()), prefix);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
}

TEST_F(Files, ABatchReplacesAllFilesOrNone) {
  const std::string server = Write("S.pas", "old server"), client = Write("C.pas", "old client");
  {
    // The second target cannot be written: the first file stays as it was.
    TFileBatch batch(true);
    batch.Add(server, "new server", "server unit");
    // The inner block destroys the batch before the checks below, so they also show that the
    // server text added first leaves no extra file behind.
    EXPECT_THROW(batch.Add(Path("nofolder/C.pas"), "new client", "client unit"), EInOutError);
  }
  EXPECT_EQ(ReadBytes(server), "old server");
  EXPECT_EQ(EntriesIn(dir_), 2u);
  {
    // A batch dropped before Commit changes nothing either.
    TFileBatch batch(true);
    batch.Add(server, "new server");
    batch.Add(client, "new client");
  }
  EXPECT_EQ(ReadBytes(server), "old server");
  EXPECT_EQ(ReadBytes(client), "old client");
  EXPECT_EQ(EntriesIn(dir_), 2u);

  // This batch is still alive during the checks, so the new contents and the count of two entries
  // are the work of Commit, not of the destructor.
  TFileBatch batch(true);
  batch.Add(server, "new server");
  batch.Add(client, "new client");
  batch.Commit();
  EXPECT_EQ(ReadBytes(server), "new server");
  EXPECT_EQ(ReadBytes(client), "new client");
  EXPECT_EQ(EntriesIn(dir_), 2u);
}

// Names are UTF-8 on every system (Windows takes them through the wide API).
TEST_F(Files, NamesAreUtf8) {
  // Two characters of two bytes and one of three, so a name taken in a single-byte code page would
  // come out different.
  const std::string utf8 = "\xc3\x9cnit-\xce\xb1\xe2\x82\xac.pas";
  const std::string name = dir_.string() + "/" + utf8;
  WriteWholeFile(name, "bytes", false);
  // ASSERT, because the next line dereferences the iterator, which an empty directory would not
  // allow.
  ASSERT_EQ(EntriesIn(dir_), 1u);
  const std::u8string written = fs::directory_iterator(dir_)->path().filename().u8string();
  // The char8_t text is copied byte by byte into a std::string so that it can be compared with the
  // char literal.
  EXPECT_EQ(std::string(written.begin(), written.end()), utf8);
  EXPECT_EQ(ReadWholeFile(name, "IDL file"), "bytes");
  WriteWholeFile(name, "more bytes", true);
  EXPECT_EQ(ReadWholeFile(name, "IDL file"), "more bytes");
  EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(Files, ExecutableDirEndsWithASeparator) {
  const std::string dir = ExecutableDir();
  // ASSERT, because back() on an empty string is undefined.
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(PathSeparators().find(dir.back()), std::string_view::npos);
  // Going through std::u8string makes the path read the bytes as UTF-8 instead of the system's
  // narrow encoding.
  EXPECT_TRUE(fs::is_directory(fs::path(std::u8string(dir.begin(), dir.end()))));
}

// This test program carries the project's version: a version resource on
// Windows, an ELF note (files_posix_test.cpp) elsewhere.
TEST_F(Files, TheExecutableCarriesTheProjectVersion) {
  TFileVersion version;
  // The name is appended without a separator, relying on ExecutableDir ending with one.
  ASSERT_TRUE(ReadFileVersion(ExecutableDir() + QUORVAN_SELF, version));
  // Each half holds two 16-bit parts, the first in the upper bits: major 1 and minor 2 give
  // 0x00010002. The braces make the value 32 bits wide before the shift.
  EXPECT_EQ(version.MS, uint32_t{QUORVAN_VERSION_MAJOR} << 16 | QUORVAN_VERSION_MINOR);
  EXPECT_EQ(version.LS, uint32_t{QUORVAN_VERSION_PATCH} << 16 | QUORVAN_VERSION_TWEAK);

  const std::string text = Write("plain.txt", "no version here");
  try {
    // The result is ignored: a file without a version must throw, and the message must name the
    // file.
    ReadFileVersion(text, version);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace quorvan::platform
