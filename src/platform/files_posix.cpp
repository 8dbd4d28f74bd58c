// Whole-file reading and writing on POSIX systems.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/errors.h"
#include "platform/fileerrors.h"
#include "platform/files.h"

namespace quorvan::platform {

using detail::Fail;

namespace {

std::string Reason(int error) { return std::strerror(error); }

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  void Release() { fd_ = -1; }

 private:
  int fd_;
};

// Reads fd to its end onto bytes, keeping to the input size limit.
void ReadRest(int fd, std::string& bytes, const std::string& fileName, std::string_view role) {
  char block[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read", role, fileName, Reason(errno));
    if (got == 0) return;
    detail::CheckedAppend(bytes, block, static_cast<size_t>(got), fileName, role);
  }
}

// Writes all bytes; 0 or the system's error number.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  return 0;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// /dev/stdout, /dev/fd/3 and /proc/self/fd/3 name an open descriptor, not a
// file: they lead through /proc, where the name's link points at whatever
// the descriptor is open on (a pipe, a terminal, a file that the shell
// opened). Such a name is written in place even when it ends at a regular file.
bool NamesOpenDescriptor(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    char real[PATH_MAX];
    if (realpath(ParentOf(path).c_str(), real) && std::strncmp(real, "/proc/", 6) == 0) return true;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
    char target[PATH_MAX];
    const ssize_t size = readlink(path.c_str(), target, sizeof target - 1);
    if (size < 0) return false;
    target[size] = '\0';
    path = target[0] == '/' ? std::string(target) : ParentOf(path) + "/" + target;
  }
  return false;
}

// The mode a new file gets from the process's umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

namespace {

// The open regular file, its size checked against the input size limit.
int OpenToRead(const std::string& fileName, std::string_view role, struct stat& info) {
  // Checked before opening, since opening a FIFO waits for a writer.
  if (stat(fileName.c_str(), &info) != 0) Fail("read", role, fileName, Reason(errno));
  if (S_ISDIR(info.st_mode)) Fail("read", role, fileName, Reason(EISDIR));
  if (!S_ISREG(info.st_mode)) Fail("read", role, fileName, "not a regular file");

  TFd file(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) Fail("read", role, fileName, Reason(errno));
  if (fstat(file.Get(), &info) != 0) Fail("read", role, fileName, Reason(errno));
  if (!S_ISREG(info.st_mode)) Fail("read", role, fileName, "not a regular file");
  const uint64_t limit = InputSizeLimit();
  if (static_cast<uint64_t>(info.st_size) > limit) detail::TooLarge(fileName, info.st_size, limit);
  const int fd = file.Get();
  file.Release();
  return fd;
}

// Reads up to size bytes into data; the count read (less at the file's end).
size_t ReadUpTo(int fd, char* data, size_t size, const std::string& fileName, std::string_view role) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read", role, fileName, Reason(errno));
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace

std::string ReadWholeFile(const std::string& fileName, std::string_view role) {
  struct stat info {};
  TFd file(OpenToRead(fileName, role, info));
  // One read of the size the file reports, then whatever a growing file still yields.
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    Fail("read", role, fileName, "not enough memory");
  }
  bytes.resize(ReadUpTo(file.Get(), bytes.data(), bytes.size(), fileName, role));
  ReadRest(file.Get(), bytes, fileName, role);
  return bytes;
}

TFileBytes ReadWholeFileBytes(const std::string& fileName, std::string_view role) {
  struct stat info {};
  TFd file(OpenToRead(fileName, role, info));
  TFileBytes bytes;
  try {
    bytes.Data = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(info.st_size) + 1);
  } catch (const std::bad_alloc&) {
    Fail("read", role, fileName, "not enough memory");
  }
  bytes.Size = ReadUpTo(file.Get(), bytes.Data.get(), static_cast<size_t>(info.st_size), fileName, role);
  // A file that grew since it was measured: the rest too, as ReadWholeFile takes it.
  std::string rest;
  ReadRest(file.Get(), rest, fileName, role);
  if (!rest.empty()) {
    std::string whole(bytes.Data.get(), bytes.Size);
    detail::CheckedAppend(whole, rest.data(), rest.size(), fileName, role);
    bytes.Data = std::make_unique_for_overwrite<char[]>(whole.size() + 1);
    std::memcpy(bytes.Data.get(), whole.data(), whole.size());
    bytes.Size = whole.size();
  }
  bytes.Data[bytes.Size] = '\0';
  return bytes;
}

std::string ReadStandardInput(std::string_view role) {
  std::string bytes;
  ReadRest(STDIN_FILENO, bytes, "standard input", role);
  return bytes;
}

TFileBatch::~TFileBatch() {
  for (const TEntry& entry : entries_) {
    if (entry.Handle >= 0) close(static_cast<int>(entry.Handle));
    if (!entry.Temp.empty()) unlink(entry.Temp.c_str());
  }
}

void TFileBatch::Add(const std::string& fileName, std::string_view bytes, std::string_view role) {
  TEntry entry{fileName, fileName, "", std::string(role), bytes};
  auto fail = [&](const std::string& reason) { Fail("write", role, fileName, reason); };

  struct stat old {};
  const bool found = stat(fileName.c_str(), &old) == 0;
  if (!found && errno != ENOENT) fail(Reason(errno));
  struct stat link {};
  const bool dangling = !found && lstat(fileName.c_str(), &link) == 0;  // replaced like a missing file
  if (found && S_ISDIR(old.st_mode)) fail(Reason(EISDIR));
  if ((found || dangling) && !replace_) detail::Exists(fileName);
  const bool regular = found && S_ISREG(old.st_mode);

  if (found && (!regular || NamesOpenDescriptor(fileName))) {
    // Written in place by Commit; opened now so that a refusal comes before anything changes.
    const int fd = open(fileName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(Reason(errno));
    entry.Handle = fd;
    struct stat opened {};
    entry.TruncateFirst = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    entries_.push_back(std::move(entry));
    return;
  }

  if (regular) {
    // A link to a regular file: replace the file it points to and keep the link.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(fileName, error);
    if (!error) entry.Target = real.string();
  }
  entry.Temp = ParentOf(entry.Target) + "/.quorvan-XXXXXX";
  const int fd = mkstemp(entry.Temp.data());
  if (fd < 0) {
    const int error = errno;
    entry.Temp.clear();
    fail(Reason(error));
  }
  entries_.push_back(entry);  // from here on the destructor removes the temporary

  // mkstemp makes the file private; give it the mode of the file it replaces,
  // and its owner and group where the process may (root, or a group of ours).
  mode_t mode = NewFileMode();
  if (regular) {
    mode = old.st_mode & 07777;
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // A set-user or set-group bit stays only on the owner it was set for.
      if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) mode &= ~(S_ISUID | S_ISGID);
      else mode &= ~S_ISUID;
    }
  }
  int error = fchmod(fd, mode) != 0 ? errno : 0;
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) fail(Reason(error));
}

void TFileBatch::Commit() {
  for (TEntry& entry : entries_) {
    if (entry.Handle < 0) continue;
    const int fd = static_cast<int>(entry.Handle);
    int error = entry.TruncateFirst && ftruncate(fd, 0) != 0 ? errno : 0;
    if (error == 0) error = WriteAll(fd, entry.Bytes);
    entry.Handle = -1;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) Fail("write", entry.Role, entry.FileName, Reason(error));
  }
  for (TEntry& entry : entries_) {
    if (entry.Temp.empty()) continue;
    // link() refuses an existing name, so a file that appeared meanwhile is not replaced.
    const int placed = replace_ ? rename(entry.Temp.c_str(), entry.Target.c_str())
                                : link(entry.Temp.c_str(), entry.Target.c_str());
    const int error = placed != 0 ? errno : 0;
    if (placed == 0 && replace_) entry.Temp.clear();
    if (error == EEXIST && !replace_) detail::Exists(entry.FileName);
    if (error != 0) Fail("write", entry.Role, entry.FileName, Reason(error));
  }
}

void UseBinaryStandardStreams() {}

std::string_view PathSeparators() { return "/"; }

std::string ExecutableDir() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string();
  std::string dir = exe.parent_path().string();
  return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

}  // namespace quorvan::platform
