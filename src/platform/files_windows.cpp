// Whole-file reading and writing on Windows. Names arrive as UTF-8 and go to
// the wide ("W") API; a file is replaced with ReplaceFileW, which keeps the
// old file's attributes and security settings, or placed with MoveFileExW.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "model/errors.h"
#include "platform/fileerrors.h"
#include "platform/files.h"
#include "platform/wide.h"

namespace quorvan::platform {

using detail::Fail;

// Converts in two calls: the first, with no buffer, only returns the length needed, the second
// fills a string of exactly that length. The length is passed explicitly, so no terminator is
// counted or written. Empty text returns early because the API rejects a length of zero.
std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

// Turns an error code into UTF-8 text for messages. With FORMAT_MESSAGE_ALLOCATE_BUFFER the system
// allocates the text and stores its address through the third-last pointer argument, hence the
// cast of &buffer; that memory has to go back through LocalFree.
std::string SystemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The text is copied before the buffer is freed. A code the system has no message for, such as
  // 99999, becomes "error 99999".
  std::wstring text = size && buffer ? std::wstring(buffer, size) : L"error " + std::to_wstring(error);
  LocalFree(buffer);
  // System messages end in a full stop and a line break, which would break up the sentence they
  // are put into.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' '))
    text.pop_back();
  return Narrow(text);
}

namespace {

// Call this straight after the failed call: any other API call in between may overwrite the
// thread's last error.
std::string LastError() { return SystemMessage(GetLastError()); }

// Owns one handle and closes it on scope exit, also when Fail throws. INVALID_HANDLE_VALUE, which
// CreateFileW returns on failure, doubles as the empty state; copying is disabled so that no
// handle is closed twice.
class THandle {
 public:
  explicit THandle(HANDLE handle) : handle_(handle) {}
  ~THandle() {
    if (Valid()) CloseHandle(handle_);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// Writes all bytes; 0 or the system's error code.
DWORD WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so longer data goes out in pieces of at most 1 GiB: 2.5 GiB
    // takes writes of 1, 1 and 0.5 GiB. Advancing by what was really written also covers a short
    // write.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &wrote, nullptr)) return GetLastError();
    bytes.remove_prefix(wrote);
  }
  return 0;
}

// Either separator counts. "dir/a.txt" gives "dir", "a.txt" gives ".", and "/a.txt" keeps its
// slash and gives "/", since an empty result would no longer mean the root.
std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

// Opens an existing name only to ask what it is (a directory opens too).
HANDLE OpenToQuery(const std::wstring& name) {
  // Access 0 asks for neither reading nor writing, and full sharing keeps the query from
  // disturbing other users of the file. Without FILE_FLAG_BACKUP_SEMANTICS a directory could not
  // be opened at all.
  return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsDirectory(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string ReadWholeFile(const std::string& fileName, std::string_view role) {
  const std::wstring name = Widen(fileName);
  {
    // The name is classified through a query handle first, so that directories and devices are
    // refused before anything is opened for reading. The scope closes this handle before the real
    // open.
    THandle query(OpenToQuery(name));
    if (!query.Valid()) Fail("read", role, fileName, LastError());
    if (IsDirectory(query.Get())) Fail("read", role, fileName, std::strerror(EISDIR));
    // A pipe, the console or NUL would block or never end.
    if (GetFileType(query.Get()) != FILE_TYPE_DISK) Fail("read", role, fileName, "not a regular file");
  }
  THandle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) Fail("read", role, fileName, LastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) Fail("read", role, fileName, LastError());
  const uint64_t limit = InputSizeLimit();
  // Refuses an oversized file before any of it is read.
  if (static_cast<uint64_t>(size.QuadPart) > limit) detail::TooLarge(fileName, size.QuadPart, limit);

  std::string bytes;
  char block[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), block, sizeof block, &got, nullptr)) Fail("read", role, fileName, LastError());
    // The end is where ReadFile succeeds with zero bytes, not where the size queried above says,
    // so a file that changes length meanwhile is still read to its actual end.
    if (got == 0) return bytes;
    detail::CheckedAppend(bytes, block, got, fileName, role);
  }
}

TFileBytes ReadWholeFileBytes(const std::string& fileName, std::string_view role) {
  const std::string whole = ReadWholeFile(fileName, role);
  TFileBytes bytes;
  // One byte more than the content: the copy includes the terminating null that std::string keeps
  // after its data, while Size leaves it out. An empty file gives a one-byte buffer and Size 0.
  bytes.Data = std::make_unique_for_overwrite<char[]>(whole.size() + 1);
  std::memcpy(bytes.Data.get(), whole.data(), whole.size() + 1);
  bytes.Size = whole.size();
  return bytes;
}

std::string ReadStandardInput(std::string_view role) {
  std::string bytes;
  char block[64 * 1024];
  for (;;) {
    const size_t got = std::fread(block, 1, sizeof block, stdin);
    if (got > 0) detail::CheckedAppend(bytes, block, got, "standard input", role);
    // fread returns less than a full block only at the end of input or on an error; ferror below
    // tells the two apart. Bytes that came with the short read have already been appended.
    if (got < sizeof block) break;
  }
  if (std::ferror(stdin)) Fail("read", role, "standard input", std::strerror(errno ? errno : EIO));
  return bytes;
}

// Cleans up whatever Commit did not finish. Commit sets Handle to -1 and empties Temp as it
// completes each entry, so files already placed are not touched here.
TFileBatch::~TFileBatch() {
  for (const TEntry& entry : entries_) {
    if (entry.Handle != -1) CloseHandle(reinterpret_cast<HANDLE>(entry.Handle));
    if (!entry.Temp.empty()) DeleteFileW(Widen(entry.Temp).c_str());
  }
}

// Does the work that is likely to fail before any target changes: a disk file's new content is
// written in full to a temporary beside it, and a device is only opened. Commit then puts the
// results in place.
void TFileBatch::Add(const std::string& fileName, std::string_view bytes, std::string_view role) {
  TEntry entry{fileName, fileName, "", std::string(role), bytes};
  auto fail = [&](const std::string& reason) { Fail("write", role, fileName, reason); };
  const std::wstring name = Widen(fileName);

  bool exists = false;
  {
    THandle query(OpenToQuery(name));
    // Not finding the file is the normal case for a new one; any other failure, such as a missing
    // directory, stops here.
    if (!query.Valid() && GetLastError() != ERROR_FILE_NOT_FOUND) fail(LastError());
    exists = query.Valid();
    if (exists && IsDirectory(query.Get())) fail(std::strerror(EISDIR));
    if (exists && !replace_) detail::Exists(fileName);
    if (exists && GetFileType(query.Get()) != FILE_TYPE_DISK) {
      // NUL, the console, a named pipe: written in place by Commit, opened
      // now so that a refusal comes before anything changes.
      HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
      if (handle == INVALID_HANDLE_VALUE) fail(LastError());
      entry.Handle = reinterpret_cast<intptr_t>(handle);
      entries_.push_back(std::move(entry));
      return;
    }
  }

  // A short name of our own beside the target, whatever the target's length.
  HANDLE created = INVALID_HANDLE_VALUE;
  static unsigned counter = 0;
  // CREATE_NEW fails on an existing name, so a file already there is never overwritten. The
  // counter changes with each attempt, giving another name to try; an error other than a taken
  // name ends the loop at once.
  for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%08lx",
                  static_cast<unsigned long>(GetTickCount64() * 2654435761u ^ GetCurrentProcessId() ^ ++counter));
    entry.Temp = ParentOf(fileName) + "\\.quorvan-" + suffix + ".tmp";
    created = CreateFileW(Widen(entry.Temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (created == INVALID_HANDLE_VALUE) {
    const std::string reason = LastError();
    entry.Temp.clear();
    fail(reason);
  }
  THandle temp(created);
  entries_.push_back(entry);  // from here on the destructor removes the temporary
  DWORD error = WriteAll(temp.Get(), bytes);
  // Flushed before Commit gives the file its final name, so that the name does not come to stand
  // for data still held in the cache.
  if (error == 0 && !FlushFileBuffers(temp.Get())) error = GetLastError();
  // Release hands the handle over so that THandle does not close it again. It must be closed
  // before Commit, because it was opened without sharing and would block the move. The first error
  // is the one reported.
  if (!CloseHandle(temp.Release()) && error == 0) error = GetLastError();
  if (error != 0) fail(SystemMessage(error));
}

// Devices come first, since their output cannot be staged; the temporaries are placed only once
// all those writes have succeeded. A throw leaves the remaining entries to the destructor.
void TFileBatch::Commit() {
  for (TEntry& entry : entries_) {
    if (entry.Handle == -1) continue;
    HANDLE handle = reinterpret_cast<HANDLE>(entry.Handle);
    // Marked as done before the write, so that the destructor does not close the handle a second
    // time if Fail throws below.
    entry.Handle = -1;
    const DWORD error = WriteAll(handle, entry.Bytes);
    CloseHandle(handle);
    if (error != 0) Fail("write", entry.Role, entry.FileName, SystemMessage(error));
  }
  for (TEntry& entry : entries_) {
    if (entry.Temp.empty()) continue;
    const std::wstring temp = Widen(entry.Temp), target = Widen(entry.Target);
    // ReplaceFileW keeps the replaced file's attributes and security; a new
    // name, or a file that vanished meanwhile, is placed by a move.
    bool placed = replace_ && ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                           nullptr, nullptr);
    DWORD error = placed ? 0 : GetLastError();
    // Without replace_ the move is the only step, and lacking MOVEFILE_REPLACE_EXISTING it refuses
    // an existing target. With replace_ it is the fallback for a target that is not there; other
    // ReplaceFileW errors are reported as they are.
    if (!placed && (!replace_ || error == ERROR_FILE_NOT_FOUND)) {
      placed = MoveFileExW(temp.c_str(), target.c_str(), (replace_ ? MOVEFILE_REPLACE_EXISTING : 0) |
                                                             MOVEFILE_WRITE_THROUGH);
      error = placed ? 0 : GetLastError();
    }
    // The temporary name is gone now, so the destructor has nothing to delete.
    if (placed) entry.Temp.clear();
    // The target was absent in Add but has appeared since.
    if (!replace_ && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) detail::Exists(entry.FileName);
    if (error != 0) Fail("write", entry.Role, entry.FileName, SystemMessage(error));
  }
}

void UseBinaryStandardStreams() {
  // In text mode the C runtime would turn "\r\n" into "\n" on input, "\n" into "\r\n" on output,
  // and take Ctrl-Z as the end of input. Call this before either stream is used.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::string_view PathSeparators() { return "/\\"; }

// The result keeps its trailing separator, so a file name can be appended directly: "C:\bin\a.exe"
// gives "C:\bin\". It is empty when the path cannot be had.
std::string ExecutableDir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return std::string();
    // A path that does not fit is cut off and the full buffer size returned, so only a smaller
    // value means a complete path. Otherwise the buffer doubles, from 260 to 520 and so on.
    if (size < path.size()) {
      path.resize(size);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string exe = Narrow(path);
  const size_t slash = exe.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

}  // namespace quorvan::platform
