#pragma once

// What differs between the systems QUORVAN runs on: reading and writing
// whole files, and where the running program lies. File names are UTF-8
// byte strings on every system (converted to the wide API on Windows).
// Nothing outside src/platform/ asks which system it runs on.
//
// Every failure throws EInOutError whose message names the file, what it is
// to the user (its role: "IDL file", "template", "server unit") and the
// system's reason: "cannot read template t/quorvan.txt: No such file or
// directory".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan::platform {

// Input files larger than this are refused before they are read
// ("File too large: NAME (N bytes, limit M)"): far above any real IDL or
// template file, low enough that a wrong file never exhausts memory.
inline constexpr uint64_t kDefaultInputSizeLimit = uint64_t{256} << 20;

// The limit in force for this process (a setting: quorvanc --max-input-size).
uint64_t InputSizeLimit();
void SetInputSizeLimit(uint64_t bytes);

// The bytes of a whole regular file. A directory, a device or a FIFO is
// refused (reading one would block or never end), and so is a file above
// InputSizeLimit().
std::string ReadWholeFile(const std::string& fileName, std::string_view role);

// A whole file's bytes in storage of their own, followed by a NUL as a
// std::string's are. Read straight into (a std::string would be zero-filled
// first): for readers that keep a large file's bytes as they are.
struct TFileBytes {
  std::unique_ptr<char[]> Data;  // Size bytes and a NUL
  size_t Size = 0;
};

// As ReadWholeFile, refusing and failing alike.
TFileBytes ReadWholeFileBytes(const std::string& fileName, std::string_view role);

// Everything on standard input, up to InputSizeLimit() bytes.
std::string ReadStandardInput(std::string_view role);

// Writes files whole or not at all, as one transaction.
//
// Add checks each target and stages its bytes: a regular file or a missing
// one gets a temporary file in the same directory (a short name of its own,
// so a target name at the system's length limit still works) that takes the
// mode and, where the process may, the owner and group of the file it
// replaces. A symbolic link to a regular file replaces the file it points
// to and stays a link. A hard-linked file is replaced by a new file: its
// other names keep the old contents. A device, a FIFO or a name for an open
// descriptor such as /dev/stdout is opened now and written in place by
// Commit, as other compilers do; a directory is refused. Unless replace is
// set, an existing target is refused ("FILE exists; use --force to replace
// it").
//
// Commit writes the in-place targets, then renames every temporary file over
// its target. Until then nothing the user sees has changed: a failure, or a
// batch destroyed without Commit, removes the temporaries and leaves every
// old file whole. The bytes passed to Add must live until Commit.
class TFileBatch {
 public:
  explicit TFileBatch(bool replace) : replace_(replace) {}
  ~TFileBatch();
  TFileBatch(const TFileBatch&) = delete;
  TFileBatch& operator=(const TFileBatch&) = delete;

  void Add(const std::string& fileName, std::string_view bytes, std::string_view role = "file");
  void Commit();

  struct TEntry {
    std::string FileName;  // as the user gave it, for messages
    std::string Target;    // the file that the temporary replaces
    std::string Temp;      // empty for a target written in place
    std::string Role;
    std::string_view Bytes;
    intptr_t Handle = -1;  // the open in-place target
    bool TruncateFirst = false;
  };

 private:
  bool replace_;
  std::vector<TEntry> entries_;
};

// One file through a batch of one.
void WriteWholeFile(const std::string& fileName, std::string_view bytes, bool replace,
                    std::string_view role = "file");

// Standard input and output carry bytes unchanged (Windows would otherwise
// turn LF into CR LF); call once at start-up.
void UseBinaryStandardStreams();

// The characters that end a folder name in a path: "/", and "\" too on Windows.
std::string_view PathSeparators();

// The directory of the running executable, with its trailing separator; empty
// when it cannot be found (names then resolve against the current directory).
std::string ExecutableDir();

}  // namespace quorvan::platform
