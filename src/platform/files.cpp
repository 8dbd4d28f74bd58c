#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/errors.h"

namespace quorvan::platform {

std::string ReadWholeFile(const std::string& fileName, std::string_view role) {
  auto fail = [&](int error) {
    return EInOutError("cannot read " + std::string(role) + " " + fileName + ": " + std::strerror(error));
  };
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fail(errno);
  // Read straight into a string of the file's size: no second copy of a
  // large file. What has no size (a pipe) or grows meanwhile is read on in
  // chunks to its end.
  std::string bytes;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  char chunk[64 * 1024];
  for (;;) {
    const bool past = done == bytes.size();
    const ssize_t got = past ? read(fd, chunk, sizeof chunk) : read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      throw fail(error);
    }
    if (got == 0) break;
    if (past) bytes.append(chunk, static_cast<size_t>(got));
    done += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(done);  // a file that shrank meanwhile
  return bytes;
}

void WriteWholeFile(const std::string& fileName, std::string_view bytes, bool replace) {
  auto fail = [&](int error) {
    throw EInOutError("Cannot write file " + fileName + ": " + std::strerror(error));
  };
  std::string temp = fileName + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) fail(errno);
  // mkstemp makes the file private; give it the mode a new file would get.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);

  size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno != EINTR) error = errno;
    if (wrote > 0) done += static_cast<size_t>(wrote);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    // link() refuses an existing name, so a file that appeared meanwhile is not replaced.
    int placed = replace ? rename(temp.c_str(), fileName.c_str()) : link(temp.c_str(), fileName.c_str());
    if (placed != 0) error = errno;
  }
  int placedError = error;
  if (error != 0 || !replace) unlink(temp.c_str());
  if (placedError == EEXIST && !replace)
    throw EInOutError(fileName + " exists; use --force to replace it");
  if (placedError != 0) fail(placedError);
}

std::string ExecutableDir() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string();
  std::string dir = exe.parent_path().string();
  return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

}  // namespace quorvan::platform
